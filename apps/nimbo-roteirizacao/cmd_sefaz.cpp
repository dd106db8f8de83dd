// "sefaz": one registration query at SEFAZ through the company's NF-e gateway, as the check
// before an export makes it; prints the result and the registration found.
#include <ostream>

#include "command.h"
#include "registration/U_SEFAZ.h"

namespace nimbo::cli {
namespace {

const char* significado(int resultado) {
    switch (resultado) {
        case 0:
            return "inscrição habilitada";
        case 1:
            return "inscrição não habilitada";
        default:
            return "sem resposta utilizável (tratado como ISENTO)";
    }
}

int runSefaz(Context& ctx) {
    const long long company = parseIntegerOption("--company", ctx.args.required("--company"));
    const std::string cnpj = ctx.args.required("--cnpj");
    const std::string uf = ctx.args.required("--uf");
    ctx.args.finish();
    if (cnpj.empty()) throw UsageError("--cnpj espera o CNPJ do cliente");
    if (uf.size() != 2) throw UsageError("--uf espera a sigla do estado: " + uf);

    // The gateway settings are those of the session's company: this session works as the
    // company given.
    actForCompany(ctx, company);
    registration::TF_SEFAZ sefaz(ctx.db());
    const int resultado = sefaz.ConsultaCNPJ(cnpj, uf, static_cast<double>(company));
    const registration::TXMLCadastro& r = sefaz.XMLCadastro;
    std::ostream& out = ctx.out;
    out << "Resultado: " << resultado << " (" << significado(resultado) << ")\n";
    const std::pair<const char*, const std::string*> campos[] = {
        {"SituacaoRetorno", &r.SituacaoRetorno},
        {"MotivoRetorno", &r.MotivoRetorno},
        {"SituacaoCadastro", &r.SituacaoCadastro},
        {"Nome", &r.Nome},
        {"Fantasia", &r.Fantasia},
        {"CNPJ", &r.CNPJ},
        {"IE", &r.IE},
        {"Endereco", &r.Endereco},
        {"Numero", &r.Numero},
        {"Bairro", &r.Bairro},
        {"Cidade", &r.Cidade},
        {"CEP", &r.CEP},
        {"UF", &r.UF},
        {"RegimeApuracao", &r.RegimeApuracao},
        {"CNAE", &r.CNAE},
        {"XML", &r.XML},
    };
    for (const auto& [nome, valor] : campos) out << nome << ": " << *valor << '\n';
    return kDone;
}

}  // namespace

Command sefazCommand() {
    return {"sefaz", "--company N --cnpj CNPJ --uf UF",
            "consulta a inscrição estadual de um cliente na SEFAZ pelo gateway NF-e da empresa "
            "e mostra o resultado (0, 1 ou -1) e o cadastro encontrado",
            true, runSefaz};
}

}  // namespace nimbo::cli
