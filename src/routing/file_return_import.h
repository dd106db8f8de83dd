#pragma once
// The return importers of the planners that answer with a file, in the shape the library's
// assembly takes (ImportadorRetorno): the file chooser, then the PathFind importer (its 14.6
// layout when the company monitors trips with layout "P") or the Roadnet importer.
#include "routing/return_import.h"

namespace nimbo::routing {

ResultadoRetorno importaRetornoPathFind(const ImportacaoRetorno& importacao);
// A file that cannot be read at all raises its Error (Roadnet reports no such error itself).
ResultadoRetorno importaRetornoRoadnet(const ImportacaoRetorno& importacao);

}  // namespace nimbo::routing
