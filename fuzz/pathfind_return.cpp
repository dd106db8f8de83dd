// PathFind's route file, read in both layouts, and the route drawings it carries. A file
// that does not read must end in the importer's own refusal or an Error naming its line.
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "routing/returns/file_import.h"
#include "routing/returns/pathfind_return.h"
#include "routing/returns/polyline.h"

using namespace nimbo;
using namespace nimbo::returns;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ArquivoRetorno arquivo;
    arquivo.caminho = "/retornos/ROTAS.txt";
    arquivo.nome = nomeSemPasta(arquivo.caminho);
    arquivo.conteudo.assign(data, data + size);
    for (const LayoutPathFind layout :
         {LayoutPathFind::Classico, LayoutPathFind::Monitoramento14_6}) {
        try {
            const std::vector<ViagemPlanejada> viagens = interpretaRetornoPathFind(arquivo, layout);
            if (layout == LayoutPathFind::Monitoramento14_6) idRouteDeReferencia(viagens);
            pedidosDasViagens(viagens);
            for (const ViagemPlanejada& v : viagens)
                if (!v.polyline.isNull()) lePolyline(v.polyline.asString());
        } catch (const ArquivoRecusado&) {
        } catch (const Error&) {
        }
    }
    return 0;
}
