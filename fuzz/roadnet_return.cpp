// Roadnet's route file: every line is converted field by field, and a line that does not
// convert must end in an Error naming it.
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "routing/returns/roadnet_return.h"

using namespace nimbo;
using namespace nimbo::returns;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ArquivoRetorno arquivo;
    arquivo.caminho = "/retornos/ROADNET.txt";
    arquivo.nome = nomeSemPasta(arquivo.caminho);
    arquivo.conteudo.assign(data, data + size);
    try {
        pedidosDasViagens(interpretaRetornoRoadnet(arquivo));
    } catch (const Error&) {
    }
    return 0;
}
