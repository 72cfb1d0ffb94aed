#pragma once
// The geolocation service's reply, member by member. Only continent, city and country are
// shown; the rest is kept as the service sends it.

#include <array>
#include <string>

#include "platform/json/json.h"

namespace bl {

struct Country {
    std::string businessName;
    std::string businessWebsite;
    std::string city;
    std::string continent;
    std::string country;
    std::string countryCode;
    std::string ipName;
    std::string ipType;
    std::string isp;
    std::string lat;
    std::string lon;
    std::string org;
    std::string query;
    std::string region;
    std::string status;

    static constexpr std::array<JsonTextField<Country>, 15> jsonFields() {
        return {{
            {"businessName", &Country::businessName},
            {"businessWebsite", &Country::businessWebsite},
            {"city", &Country::city},
            {"continent", &Country::continent},
            {"country", &Country::country},
            {"countryCode", &Country::countryCode},
            {"ipName", &Country::ipName},
            {"ipType", &Country::ipType},
            {"isp", &Country::isp},
            {"lat", &Country::lat},
            {"lon", &Country::lon},
            {"org", &Country::org},
            {"query", &Country::query},
            {"region", &Country::region},
            {"status", &Country::status},
        }};
    }
};

}  // namespace bl
