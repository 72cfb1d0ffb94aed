#include "platform/store/save_store.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/store/save_database.h"

namespace bl {
namespace {

SaveStore* activeStore = nullptr;

template <class T>
const T* as(const SaveValue* value) {
    return value == nullptr ? nullptr : std::get_if<T>(value);
}

}  // namespace

SaveStore::SaveStore(std::filesystem::path path, Clock clock) : path_(std::move(path)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

std::filesystem::path SaveStore::defaultPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return std::filesystem::path(dataHome) / "buslane" / "save.db";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".local/share/buslane/save.db";
    return std::filesystem::path("buslane") / "save.db";
}

std::unique_ptr<SaveStore> SaveStore::open(const std::filesystem::path& path, Clock clock) {
    std::unique_ptr<SaveStore> store(new SaveStore(path, std::move(clock)));
    const std::string name = path.string();
    const auto memoryOnly = [&](std::string_view why) {
        log::error(fmt::format("Save store {}: {}; progress is kept in memory only until the game ends", name, why));
        return std::move(store);
    };

    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return memoryOnly(fmt::format("cannot create folder {}: {}", path.parent_path().string(), ec.message()));

    SaveDatabase::OpenResult opened = SaveDatabase::open(path);
    if (opened.status == SaveDatabase::Status::Unreadable) {
        opened.db.reset();  // the file must be closed before it can be moved
        std::string error;
        store->movedAside_ = moveAside(path, error);
        if (!store->movedAside_)
            return memoryOnly(fmt::format("not a readable save store ({}) and it could not be moved aside ({})",
                                          opened.detail, error));
        log::error(fmt::format("Save store {} is not a readable save store ({}); moved it to {} and started a fresh "
                               "store",
                               name, opened.detail, store->movedAside_->string()));
        opened = SaveDatabase::open(path);
    }
    if (opened.status != SaveDatabase::Status::Ok) return memoryOnly(opened.detail);

    store->db_ = std::move(opened.db);
    store->db_->load(store->values_);
    log::info(fmt::format("Save store {} opened with {} entries", name, store->values_.size()));
    return store;
}

SaveStore::~SaveStore() {
    flush();
    if (activeStore == this) activeStore = nullptr;
}

const SaveValue* SaveStore::find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::int32_t SaveStore::getInt(std::string_view key, std::int32_t def) const {
    const auto* v = as<std::int32_t>(find(key));
    return v ? *v : def;
}

float SaveStore::getFloat(std::string_view key, float def) const {
    const auto* v = as<float>(find(key));
    return v ? *v : def;
}

std::string SaveStore::getString(std::string_view key, std::string_view def) const {
    const auto* v = as<std::string>(find(key));
    return v ? *v : std::string(def);
}

bool SaveStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

void SaveStore::setInt(std::string_view key, std::int32_t value) { write(key, value); }

void SaveStore::setFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        log::warning(fmt::format("Save store: refused to store NaN under '{}'; it keeps its previous value", key));
        return;
    }
    write(key, value);
}

void SaveStore::setString(std::string_view key, std::string_view value) { write(key, std::string(value)); }

void SaveStore::write(std::string_view key, SaveValue value) {
    if (const auto it = values_.find(key); it != values_.end()) it->second = std::move(value);
    else values_.emplace(std::string(key), std::move(value));

    if (!db_ || pending_.contains(key)) return;
    if (pending_.empty()) oldestPending_ = clock_();
    pending_.emplace(key);
}

bool SaveStore::flush() {
    if (!db_) return false;
    return pending_.empty() || commit();
}

void SaveStore::pump() {
    if (pending_.empty()) return;
    const auto now = clock_();
    if (now - oldestPending_ < batchAge || now < retryAfter_) return;
    commit();
}

bool SaveStore::commit() {
    std::string error;
    if (db_->commit(pending_, values_, error)) {
        if (failing_) log::info(fmt::format("Save store {}: writing works again", path_.string()));
        failing_ = false;
        pending_.clear();
        return true;
    }
    // One line per run of failures: a full disk would otherwise log every few seconds.
    if (!failing_)
        log::error(fmt::format("Save store {}: could not write {} changed entries ({}); they stay in memory and "
                               "will be written again",
                               path_.string(), pending_.size(), error));
    failing_ = true;
    retryAfter_ = clock_() + retryDelay;
    return false;
}

std::vector<SaveEntry> SaveStore::entries() const {
    std::vector<SaveEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back({key, static_cast<SaveKind>(value.index()), value});
    return out;
}

SaveStore* SaveStore::active() { return activeStore; }
void SaveStore::setActive(SaveStore* store) { activeStore = store; }

}  // namespace bl
