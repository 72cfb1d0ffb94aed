/*
 * Draws a flat map of the circuit as UI images and moves a dot for each racer it places. The
 * outline, ring and dots are made once, as soon as a track and a rectangle are there; after that a
 * frame only moves, shows or hides them. Each late update clears the frame's list, then places
 * racers in standing order, and whatever was not used is hidden. The map and its settings switch
 * share only a saved flag, which the map reads when it starts.
 */
#include "race/track_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/entries.h"
#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/rank_board.h"
#include "platform/racekit/track.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_authoring.h"
#include "race/lap_screen.h"

namespace bl {

BL_OPERATION(TrackMapSwitch, toggle);

bool trackMapOn() {
    const SaveStore* store = SaveStore::active();
    // With no save store the map counts as on.
    return !store || getBoolEntry(*store, keys::trackMap, true);
}

// World x runs across the map and world z up it; height is dropped. Meaningful only after build()
// has set the centre and scale.
Vec2 TrackMap::mapPoint(Vec3 world) const { return (Vec2(world.x, world.z) - centre_) * scale_; }

Image* TrackMap::leaderMark() const { return leader_.get(); }

void TrackMap::start() {
    // The flag is read here and not again, so a later toggle does not alter a map already running.
    if (!trackMapOn()) {
        gameObject().setActive(false);
        return;
    }
    build();
}

void TrackMap::build() {
    // Called from start() and again every late update, so a track or area that arrives late is
    // still picked up; once built, it returns at once.
    if (built_) return;
    if (!track)
        if (racekit::RaceDirector* d = racekit::RaceDirector::instance()) track = d->track;
    RectTransform* box = area.get();
    if (!track || !box || track->nodeCount() < 2) return;
    built_ = true;

    // Fit the lap's bounds into the box, north up (the track's forward is up the map), with
    // room for a dot at the edge.
    Vec2 lo{1e9f}, hi{-1e9f};
    for (int i = 0; i < track->nodeCount(); ++i) {
        const Vec3 p = track->node(i).position;
        lo = glm::min(lo, Vec2(p.x, p.z));
        hi = glm::max(hi, Vec2(p.x, p.z));
    }
    const Vec2 room = box->sizeDelta - Vec2(kDotSize * 1.5f);
    // At least 1 on each axis, so a track with no width along x or z does not divide by zero
    // below.
    const Vec2 extent = glm::max(hi - lo, Vec2(1.f));
    centre_ = (lo + hi) * 0.5f;
    // One scale for both axes keeps the circuit's shape. A 218 by 218 box leaves 200 of room; a
    // lap 400 by 100 gives min(0.5, 2), so 0.5.
    scale_ = std::min(room.x / extent.x, room.y / extent.y);

    GameObject& parent = box->gameObject();
    const float step = track->length() / static_cast<float>(kOutlineSegments);
    for (int i = 0; i < kOutlineSegments; ++i) {
        const Vec2 a = mapPoint(track->at(step * static_cast<float>(i)).position);
        const Vec2 b = mapPoint(track->at(step * static_cast<float>(i + 1)).position);
        const Vec2 d = b - a;
        // A little longer than the chord, so the joints of a bend leave no gaps.
        Image& seg = ui::image(parent, "Outline" + std::to_string(i),
                               ui::centered((a + b) * 0.5f, {glm::length(d) + 3.f, 4.f}), outlineColor);
        seg.raycastTarget = false;
        seg.gameObject().transform().setLocalEulerAngles({0.f, 0.f, glm::degrees(std::atan2(d.y, d.x))});
    }
    // Made before the dots so that it lies beneath them; being 8 units wider, it shows as a rim of
    // 4 around a racer's dot.
    Image& ring = ui::image(parent, "Leader", ui::centered({0.f, 0.f}, Vec2(kDotSize + 8.f)), leaderColor);
    ring.raycastTarget = false;
    ring.gameObject().setActive(false);
    leader_ = &ring;
    dots_.reserve(kMaxDots);
    shown_.reserve(kMaxDots);
    for (int i = 0; i < kMaxDots; ++i) {
        Image& dot = ui::image(parent, "Dot" + std::to_string(i), ui::centered({0.f, 0.f}, Vec2(kDotSize)), racerColor);
        dot.raycastTarget = false;
        dot.gameObject().setActive(false);
        dots_.emplace_back(&dot);
    }
    // The player's own dot is made last, so it is drawn over any racer it is beside.
    Image& own = ui::image(parent, "PlayerDot", ui::centered({0.f, 0.f}, Vec2(kDotSize + 2.f)), playerColor);
    own.raycastTarget = false;
    own.gameObject().setActive(false);
    playerDot_ = &own;
}

void TrackMap::place(const GameObject& racer, bool isPlayer) {
    // The limit counts the player too: once twelve are placed, racers further down the order get
    // no dot.
    if (shown_.size() >= static_cast<std::size_t>(kMaxDots)) return;
    Image* dot = isPlayer ? playerDot_.get() : (nextDot_ < dots_.size() ? dots_[nextDot_++].get() : nullptr);
    if (!dot || (isPlayer && playerPlaced_)) return;
    if (isPlayer) playerPlaced_ = true;
    const Vec2 at = mapPoint(racer.transform().position());
    dot->gameObject().getComponent<RectTransform>()->anchoredPosition = at;
    if (!dot->gameObject().activeSelf()) dot->gameObject().setActive(true);
    if (Image* own = playerDot_.get(); own && !playerPlaced_ && own->gameObject().activeSelf())
        own->gameObject().setActive(false);
    // Must run before the push below: an empty list is what marks this racer as the first placed,
    // and so the leader.
    if (shown_.empty() && leader_) {
        leader_->gameObject().getComponent<RectTransform>()->anchoredPosition = at;
        if (!leader_->gameObject().activeSelf()) leader_->gameObject().setActive(true);
    }
    shown_.push_back({&racer, dot, isPlayer});
}

// After the racers have moved this frame.
void TrackMap::lateUpdate() {
    build();
    if (!built_) return;
    shown_.clear();
    nextDot_ = 0;
    playerPlaced_ = false;
    // Lap standings, when set, take precedence over the race director's board.
    if (LapStandings* lap = lapStandings.get()) {
        for (std::size_t r : lap->order())
            if (const GameObject* body = lap->racers[r].body.get()) place(*body, lap->racers[r].isPlayer);
    } else if (racekit::RaceDirector* d = racekit::RaceDirector::instance()) {
        if (const racekit::RankBoard* board = d->rankBoard())
            for (const racekit::RankEntry& e : board->racers())
                if (e.racer && e.stats && !e.stats->knockedOut) place(*e.racer, e.stats->isPlayer);
    }
    // Pool dots are handed out from the front, so those from nextDot_ on are left over: with four
    // rivals placed, dots 4 to 11 are hidden.
    for (std::size_t i = nextDot_; i < dots_.size(); ++i)
        if (Image* dot = dots_[i].get(); dot && dot->gameObject().activeSelf()) dot->gameObject().setActive(false);
    if (Image* own = playerDot_.get(); own && !playerPlaced_ && own->gameObject().activeSelf())
        own->gameObject().setActive(false);
    if (shown_.empty() && leader_ && leader_->gameObject().activeSelf()) leader_->gameObject().setActive(false);
}

void TrackMapSwitch::start() { show(); }

void TrackMapSwitch::toggle() {
    // Without a store nothing is written, and the caption stays ON.
    if (SaveStore* store = SaveStore::active()) setBoolEntry(*store, keys::trackMap, !trackMapOn());
    show();
}

void TrackMapSwitch::show() {
    if (Text* t = caption.get()) t->text = trackMapOn() ? "TRACK MAP: ON" : "TRACK MAP: OFF";
}

}  // namespace bl
