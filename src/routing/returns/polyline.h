#pragma once
// The route drawing a planner stores with a trip (POLYLINE_ROTEIRIZADOR): the encoded
// polyline of the common map services (five decimals), or a plain list of "lat,lon" pairs
// separated by ";" or blanks. Both readers and the writer live here so the planner twin
// and the route details window agree on the format.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo::returns {

struct PontoGeo {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const PontoGeo&) const = default;
};

// The points of a drawing; empty when the text is neither form (a drawing is only shown,
// so a text that does not read is simply not drawn).
std::vector<PontoGeo> lePolyline(std::string_view texto);

// The encoded form of a list of points (coordinates rounded to five decimals).
std::string codificaPolyline(const std::vector<PontoGeo>& pontos);

// A coordinate as the ERP stores it (text, "." or "," as decimal separator); nullopt when
// empty or not a number, or outside the range of latitudes (`limite` 90) or longitudes (180).
std::optional<double> coordenada(std::string_view texto, double limite);

}  // namespace nimbo::returns
