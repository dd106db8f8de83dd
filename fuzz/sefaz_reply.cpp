// The gateway's retConsCad reply, read the way a registration query reads it: the status
// (also what decides whether a reply is cached), an error reply's reason, the registration
// of a one-registration reply and each block of a several-registration reply. Reading
// never throws: whatever the reply holds ends up as text in the record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "registration/sefaz_reply.h"

using namespace nimbo::registration;

namespace {

// The city lookup sees the municipality's code and state as the reply gives them.
std::string cidade(const std::string& cMun, const std::string& uf) {
    return somenteDigitos(cMun) + "/" + uf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    GetValueTag("cStat", reply);
    TXMLCadastro r;
    r.XML = std::string(reply);
    if (FindString("EXCEPTION", reply) || FindString("EspdManNFeException", reply)) {
        r.MotivoRetorno = motivoDoErro(reply);
        return 0;
    }
    leRetornoCadastro(reply, r, cidade);
    if (!r.CEP.empty()) cepComHifen(r.CEP);
    for (std::string_view bloco : blocosInfCad(r.XML)) {
        leBlocoInfCad(bloco, r, cidade);
        somenteDigitos(r.IE);
    }
    decodificaEntidadesHtml(reply);
    return 0;
}
