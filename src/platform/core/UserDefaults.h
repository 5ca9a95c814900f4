#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Observable.h"

namespace quill {

// The user's stored values, one JSON value per key. A getter answers only when the stored value has
// exactly the asked kind; anything else reads as absent, so a damaged value gets the caller's
// fallback. Data is kept as a string holding the document's text.
class UserDefaults {
public:
    // Out of line, like every use of the values: this header names the JSON type only, so that the
    // many sources that include it do not parse the whole JSON library.
    UserDefaults();
    virtual ~UserDefaults();

    std::optional<bool> boolValue(const std::string& key) const;
    std::optional<std::int64_t> integerValue(const std::string& key) const;
    std::optional<double> doubleValue(const std::string& key) const;
    std::optional<std::string> stringValue(const std::string& key) const;
    std::optional<std::vector<std::string>> stringArray(const std::string& key) const;
    std::optional<std::string> data(const std::string& key) const;
    // The stored value whatever its kind, for a reader that must keep what it cannot read.
    std::optional<nlohmann::json> value(const std::string& key) const;
    bool contains(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, std::int64_t value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void setStringArray(const std::string& key, const std::vector<std::string>& value);
    void setData(const std::string& key, const std::string& value);
    // Stores a value as it is, for putting back what value() gave.
    void setValue(const std::string& key, nlohmann::json value);
    void remove(const std::string& key);

    // Writes pending changes to permanent storage, if the store has any.
    virtual void flush() {}

    // A problem with the permanent storage the user should hear about: one short sentence naming
    // the file, empty while there is none.
    Property<std::string> storageNotice;

protected:
    // Called after every change; a persistent store schedules a write here.
    virtual void didChange() {}

    std::map<std::string, nlohmann::json> values_;

private:
    const nlohmann::json* find(const std::string& key) const;
    void store(const std::string& key, nlohmann::json value);
};

// Keeps values in memory only (tests, previews).
class MemoryDefaults final : public UserDefaults {};

}  // namespace quill
