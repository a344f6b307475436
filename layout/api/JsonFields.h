// The members of a graph element's JSON object that the check and the import
// read, found in one pass over the object instead of one lookup per name:
// a large tree is read twice, and each lookup compares texts.
#pragma once

#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

namespace kavel {

struct JsonFields {
    const nlohmann::json* id = nullptr;
    const nlohmann::json* x = nullptr;
    const nlohmann::json* y = nullptr;
    const nlohmann::json* width = nullptr;
    const nlohmann::json* height = nullptr;
    const nlohmann::json* text = nullptr;
    const nlohmann::json* layoutOptions = nullptr;
    const nlohmann::json* properties = nullptr;
    const nlohmann::json* labels = nullptr;
    const nlohmann::json* ports = nullptr;
    const nlohmann::json* children = nullptr;
    const nlohmann::json* edges = nullptr;
    const nlohmann::json* sources = nullptr;
    const nlohmann::json* targets = nullptr;

    // Nothing is found in a value that is not an object. A member whose
    // value is null is found as it is: callers decide what null means.
    explicit JsonFields(const nlohmann::json& map) {
        if (!map.is_object()) return;
        for (auto it = map.begin(); it != map.end(); ++it) {
            const std::string& key = it.key();
            const nlohmann::json* value = &it.value();
            auto is = [&key](const char* name) { return std::memcmp(key.data(), name, key.size()) == 0; };
            switch (key.size()) {
                case 1:
                    if (key[0] == 'x') x = value;
                    if (key[0] == 'y') y = value;
                    break;
                case 2:
                    if (is("id")) id = value;
                    break;
                case 4:
                    if (is("text")) text = value;
                    break;
                case 5:
                    if (is("width")) width = value;
                    if (is("ports")) ports = value;
                    if (is("edges")) edges = value;
                    break;
                case 6:
                    if (is("height")) height = value;
                    if (is("labels")) labels = value;
                    break;
                case 7:
                    if (is("sources")) sources = value;
                    if (is("targets")) targets = value;
                    break;
                case 8:
                    if (is("children")) children = value;
                    break;
                case 10:
                    if (is("properties")) properties = value;
                    break;
                case 13:
                    if (is("layoutOptions")) layoutOptions = value;
                    break;
                default:
                    break;
            }
        }
    }
};

}  // namespace kavel
