/*
 * Keeps a table of named bool and float parameters for one component. The declaring calls fill the
 * table, and the setters and getters look a name up through findParam and check its kind before
 * touching the value. A name that is absent or of the other kind ends in warnMissing, leaving the
 * table unchanged.
 */
#include "platform/render/animator.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace bl {

void Animator::addBool(std::string name, bool value) {
    // Declaring a name again reuses its entry, so the kind and this value are replaced.
    Parameter& p = params_[std::move(name)];
    p.isBool = true;
    p.boolValue = value;
}

void Animator::addFloat(std::string name, float value) {
    Parameter& p = params_[std::move(name)];
    p.isBool = false;
    p.floatValue = value;
}

bool Animator::hasParameter(std::string_view name) const { return findParam(name) != nullptr; }

Animator::Parameter* Animator::findParam(std::string_view name) {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

const Animator::Parameter* Animator::findParam(std::string_view name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

void Animator::warnMissing(std::string_view name) const {
    // The find takes the view as it is, so a repeated miss builds no string. Bool and float misses
    // share this set: a name is logged once whichever kind was asked for.
    if (warned_.find(name) == warned_.end() && warned_.emplace(name).second)
        log::warning("Animator on " + gameObject().name() + " has no parameter '" + std::string(name) + "'");
}

void Animator::setBool(std::string_view name, bool value) {
    Parameter* p = findParam(name);
    if (!p || !p->isBool) {
        warnMissing(name);
        return;
    }
    p->boolValue = value;
}

bool Animator::getBool(std::string_view name) const {
    const Parameter* p = findParam(name);
    if (!p || !p->isBool) {
        warnMissing(name);
        return false;
    }
    return p->boolValue;
}

void Animator::setFloat(std::string_view name, float value) {
    Parameter* p = findParam(name);
    if (!p || p->isBool) {
        warnMissing(name);
        return;
    }
    p->floatValue = value;
}

float Animator::getFloat(std::string_view name) const {
    const Parameter* p = findParam(name);
    if (!p || p->isBool) {
        warnMissing(name);
        return 0.f;
    }
    return p->floatValue;
}

}  // namespace bl
