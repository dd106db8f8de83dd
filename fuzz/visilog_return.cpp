// The Visilog route service's answer: a SOAP envelope (an input starting with "<") whose
// getRotasPer result is the route list, or the route list itself. The routes are read as the
// import reads them and, when they read, written as the import writes them: manifests, the
// order checks and the attached orders, on a scratch embedded database, in a transaction
// that is rolled back after each input. An answer that does not read or cannot be written
// ends in an Error, never anything else.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/errors.h"
#include "data/backend.h"
#include "data/database.h"
#include "data/query.h"
#include "net/http_client.h"
#include "net/json.h"
#include "routing/returns/return_import.h"
#include "routing/returns/visilog_answer.h"
#include "routing/returns/visilog_return.h"
#include "routing/visilog/visilog_route_service.h"

using namespace nimbo;

namespace {

// Company 1 with orders 1 to 6 (4 cancelled, 5 on manifest 900, 6 of company 2) and the
// active vehicle VIS-0005; removed when the process ends.
class BancoDeRascunho {
  public:
    BancoDeRascunho() {
        std::string modelo =
            (std::filesystem::temp_directory_path() / "nimbo-fuzz-visilog-XXXXXX").string();
        if (!::mkdtemp(modelo.data())) std::abort();
        pasta_ = modelo;
        db_.adoptOwn(data::openSqliteFolder((pasta_ / "db").string(), true));
        for (const char* sql : {
                 "INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'UM')",
                 "INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'DOIS')",
                 "INSERT INTO NIMBO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA,"
                 " ATIVO_INATIVO) VALUES (5, 'VIS-0005', 'A')",
                 "INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA)"
                 " VALUES (900, 1)",
             })
            data::executeSql(db_, sql, {});
        for (int p = 1; p <= 6; ++p)
            data::executeSql(db_,
                             "INSERT INTO NIMBO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA,"
                             " CODIGO_CLIENTE, SITUACAO, SEQUENCIAL_ROMANEIO)"
                             " VALUES (:P, :E, 1, :S, :R)",
                             {{"P", static_cast<double>(p)},
                              {"E", p == 6 ? 2.0 : 1.0},
                              {"S", p == 4 ? "C" : "F"},
                              {"R", p == 5 ? Value(900.0) : Value()}});
    }
    ~BancoDeRascunho() {
        db_.close();
        std::error_code ec;
        std::filesystem::remove_all(pasta_, ec);
    }

    // The routes written as an import writes them, then taken back.
    void importa(const std::vector<returns::RotaVisilog>& rotas) {
        db_.startTransaction();
        try {
            returns::ImportacaoRetorno imp(db_, 1, Value("CIF"),
                                           returns::regrasImportacaoVisilog());
            imp.preparaChaves();
            imp.insereRetorno(returns::kNomeRetornoVisilog);
            returns::importaRotasVisilog(imp, rotas);
        } catch (...) {
            db_.rollback();
            throw;
        }
        db_.rollback();
    }

  private:
    std::filesystem::path pasta_;
    data::Database db_;
};

BancoDeRascunho& banco() {
    static BancoDeRascunho b;
    return b;
}

void leRotas(const std::string& lista) {
    // As the importer reads it: text that is not JSON imports nothing.
    const net::Json rotas = net::parseJsonOrDiscarded(lista);
    returns::respostaSemPedidos(lista);
    if (rotas.is_discarded() || !rotas.is_array()) return;
    try {
        banco().importa(returns::leRotasVisilog(rotas));
    } catch (const Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!input.empty() && input.front() == '<') {
        net::HttpResponse resposta;
        resposta.status = 200;
        resposta.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
        resposta.body = input;
        try {
            leRotas(visilog::rotasDaResposta(resposta));
        } catch (const Error&) {
        }
        return 0;
    }
    leRotas(input);
    return 0;
}
