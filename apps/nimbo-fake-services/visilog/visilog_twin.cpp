// The Visilog route service (VisiLog_Rotas_PRO_WS) as the routing integration sees it: SOAP
// 1.1 at POST /Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx, operation getRotasPer
// (SeacAut, Lote, status, codRota, dateI, dateF). It checks the sign-in text (a JSON array of
// one object: AUT_CONTA 212, AUT_LOCAL "001", AUT_SENHA, AUT_USUARIO, in that order and
// without blanks) and answers the routes of the period: "[]" when there are none, else "T|"
// followed by the route list.
//
// The routes are planned from the spreadsheets it is given: the orders ("Pedidos_xls") of
// every workbook put to it, or found in the folder it watches, become routes of the fleet it
// was told (visilog_routes.h). Its control endpoints:
//
//   PUT    /_control/visilog/spreadsheet  the body is a workbook: its orders are planned
//   POST   /_control/visilog/folder       ?path=DIR: workbooks appearing in DIR are read at
//                                         each query
//   PUT    /_control/visilog/vehicles     the fleet: [{"placa":"ABC-1234","capacidade":12000}]
//   GET    /_control/visilog/routes       the routes planned so far (the route list)
//   PUT    /_control/visilog/answer       the body becomes every answer's result text
//                                         (?fault=1: a SOAP fault with the body as its text)
//   DELETE /_control/visilog/answer       back to the planned routes
//   POST   /_control/visilog/credentials  ?user=U&password=P[&conta=N&local=L]: only these
//                                         are accepted (by default any user with a password)
#include <pugixml.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "twin.h"
#include "twin_control.h"
#include "visilog_routes.h"
#include "visilog_spreadsheet_reader.h"

namespace nimbo::fake {
namespace {

using Json = nlohmann::ordered_json;
using visilog::Rota;

// This path serves the SOAP POST and is also named in summary().
constexpr const char* kCaminho = "/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx";
// The operation element must be in this namespace, and the SOAPAction header must be this
// namespace followed by the operation name, inside double quotes.
constexpr const char* kNamespace = "http://tempuri.org/";
constexpr const char* kSoap = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kXmlType = "text/xml; charset=utf-8";
constexpr const char* kJsonType = "application/json";

// An envelope whose body holds one element, built with pugixml so texts are escaped.
void envelope(httplib::Response& res, const std::function<void(pugi::xml_node)>& corpo) {
    pugi::xml_document doc;
    // The declaration node comes first, so the saved text starts with the XML declaration.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node env = doc.append_child("soap:Envelope");
    env.append_attribute("xmlns:soap") = kSoap;
    corpo(env.append_child("soap:Body"));
    std::ostringstream out;
    // format_raw writes the XML with no indentation or line breaks.
    doc.save(out, "", pugi::format_raw);
    res.set_content(out.str(), kXmlType);
}

// The result string becomes element text, so the "T|" plus JSON answer is XML-escaped by pugixml
// instead of being pasted in as markup.
void respostaSoap(httplib::Response& res, const std::string& resultado) {
    envelope(res, [&](pugi::xml_node body) {
        pugi::xml_node resposta = body.append_child("getRotasPerResponse");
        resposta.append_attribute("xmlns") = kNamespace;
        resposta.append_child("getRotasPerResult").text().set(resultado.c_str());
    });
}

// The code is prefixed, so "Client" becomes "soap:Client". The status is set to 500, the status
// SOAP 1.1 uses for faults.
void falhaSoap(httplib::Response& res, const std::string& codigo, const std::string& texto) {
    envelope(res, [&](pugi::xml_node body) {
        pugi::xml_node falha = body.append_child("soap:Fault");
        falha.append_child("faultcode").text().set(("soap:" + codigo).c_str());
        falha.append_child("faultstring").text().set(texto.c_str());
    });
    res.status = 500;
}

// Drops everything up to the first colon: "soap:Body" gives "Body", and a name with no prefix is
// returned unchanged.
std::string localName(const char* name) {
    const std::string n = name;
    const size_t colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

// Returns the first element child whose local name matches, whatever its prefix. When there is
// none, it returns an empty node that tests false, which callers check with "!".
pugi::xml_node filho(const pugi::xml_node& pai, const char* nome) {
    for (pugi::xml_node n : pai.children())
        if (n.type() == pugi::node_element && localName(n.name()) == nome) return n;
    return {};
}

// The namespace an element is in (its prefix's declaration, or the default one).
std::string namespaceDe(pugi::xml_node n) {
    const std::string nome = n.name();
    const size_t colon = nome.find(':');
    const std::string atributo =
        colon == std::string::npos ? "xmlns" : "xmlns:" + nome.substr(0, colon);
    // The search starts at the element itself and moves up through its ancestors. For
    // "soap:Envelope" it looks for "xmlns:soap", and it returns empty when nothing declares it.
    for (; n; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(atributo.c_str())) return a.value();
    return {};
}

// "dd/mm/yyyy" as "yyyy-mm-dd"; empty when it is not a date.
std::string dataIso(const std::string& texto) {
    // Only the shape is checked, not the ranges, so "99/99/0000" becomes "0000-99-99". The
    // fixed-width ISO form is what lets servico compare dates as strings.
    if (texto.size() != 10 || texto[2] != '/' || texto[5] != '/') return {};
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (texto[i] < '0' || texto[i] > '9') return {};
    return texto.substr(6, 4) + "-" + texto.substr(3, 2) + "-" + texto.substr(0, 2);
}

std::string hoje() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // Ten characters plus the terminator fit in 16.
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

// The request body as the log keeps it: the password of the sign-in text masked.
std::string semSenha(const std::string& corpo) {
    pugi::xml_document doc;
    // XML that does not parse, or a body with no SeacAut, is logged as it came.
    if (!doc.load_buffer(corpo.data(), corpo.size())) return corpo;
    pugi::xml_node seac = doc.find_node([](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && localName(n.name()) == "SeacAut";
    });
    if (!seac) return corpo;
    // A parse failure gives a discarded value instead of throwing, and that value fails the
    // is_array check.
    const Json aut = Json::parse(seac.text().get(), nullptr, false);
    // If the password cannot be found, the whole body is replaced by a fixed text, so an unparsed
    // password never reaches the log.
    if (!aut.is_array() || aut.empty() || !aut[0].is_object() || !aut[0].contains("AUT_SENHA"))
        return "(corpo omitido: SeacAut ilegível)";
    Json mascarado = aut;
    mascarado[0]["AUT_SENHA"] = "****";
    // ordered_json keeps the member order, so only AUT_SENHA differs from the request.
    seac.text().set(mascarado.dump().c_str());
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

// The SOAP handler and all the control routes share the state below, and each access to it happens
// under mutex_.
class VisilogTwin : public Twin {
  public:
    std::string name() const override { return "visilog"; }
    std::string summary() const override {
        return "serviço de rotas Visilog: getRotasPer (SOAP 1.1, POST " + std::string(kCaminho) +
               ")";
    }

    void install(httplib::Server& server, TwinControl& control) override {
        // semSenha is handed to the control as its body filter. Of the routes below, only the
        // service route goes through control.guard.
        control.setBodyFilter(semSenha);
        server.Post(kCaminho, control.guard([this](const httplib::Request& req,
                                                   httplib::Response& res) { servico(req, res); }));
        server.Put("/_control/visilog/spreadsheet",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       recebePlanilha(req, res);
                   });
        server.Post("/_control/visilog/folder",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard lock(mutex_);
                        // A missing path parameter gives an empty folder, which turns watching
                        // off. lidos_ is cleared so the new folder's files are all read, while
                        // planejados_ still keeps already planned orders from being planned again.
                        pasta_ = req.get_param_value("path");
                        lidos_.clear();
                        res.set_content("{\"ok\":true}", kJsonType);
                    });
        server.Put(
            "/_control/visilog/vehicles",
            [this](const httplib::Request& req, httplib::Response& res) { recebeFrota(req, res); });
        server.Get("/_control/visilog/routes",
                   [this](const httplib::Request&, httplib::Response& res) {
                       std::lock_guard lock(mutex_);
                       // The listing first picks up workbooks that have appeared in the folder
                       // since the last look.
                       leNovasDaPasta();
                       res.set_content(visilog::rotasJson(rotas_).dump(), kJsonType);
                   });
        server.Put("/_control/visilog/answer",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       std::lock_guard lock(mutex_);
                       // While this is set, servico answers with it and does not read the folder
                       // or look at the routes. Sign-in is still checked.
                       roteiro_ = Roteiro{req.body, req.get_param_value("fault") == "1"};
                       res.set_content("{\"ok\":true}", kJsonType);
                   });
        server.Delete("/_control/visilog/answer",
                      [this](const httplib::Request&, httplib::Response& res) {
                          std::lock_guard lock(mutex_);
                          roteiro_.reset();
                          res.set_content("{\"ok\":true}", kJsonType);
                      });
        server.Post("/_control/visilog/credentials",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard lock(mutex_);
                        // An absent password parameter gives an empty one, which
                        // recusaAutenticacao always rejects. The account and location change only
                        // when they are given.
                        credenciais_ = std::make_pair(req.get_param_value("user"),
                                                      req.get_param_value("password"));
                        if (req.has_param("conta"))
                            conta_ = std::stoll(req.get_param_value("conta"));
                        if (req.has_param("local")) local_ = req.get_param_value("local");
                        res.set_content("{\"ok\":true}", kJsonType);
                    });
    }

    // Restores the member initial values, including route codes starting again at 1001.
    void reset() override {
        std::lock_guard lock(mutex_);
        rotas_.clear();
        planejados_.clear();
        frota_.clear();
        pasta_.clear();
        lidos_.clear();
        roteiro_.reset();
        credenciais_.reset();
        conta_ = 212;
        local_ = "001";
        proximoCodigo_ = 1001;
    }

  private:
    struct Roteiro {
        std::string texto;
        bool falha = false;
    };

    // Checks run in a fixed order: XML, envelope, operation, namespace, SOAPAction, parts,
    // sign-in, period. Each failure is a Client fault, and none of these checks touches the
    // routes.
    void servico(const httplib::Request& req, httplib::Response& res) {
        pugi::xml_document doc;
        if (!doc.load_buffer(req.body.data(), req.body.size()))
            return falhaSoap(res, "Client", "Requisição SOAP inválida.");
        const pugi::xml_node envelope = doc.document_element();
        const pugi::xml_node corpo = filho(envelope, "Body");
        if (localName(envelope.name()) != "Envelope" || namespaceDe(envelope) != kSoap || !corpo)
            return falhaSoap(res, "Client", "Requisição SOAP 1.1 inválida.");
        // The operation is the first element child of Body; whitespace and other nodes are
        // skipped.
        pugi::xml_node operacao;
        for (pugi::xml_node n : corpo.children())
            if (n.type() == pugi::node_element) {
                operacao = n;
                break;
            }
        const std::string nome = operacao ? localName(operacao.name()) : "";
        if (nome != "getRotasPer")
            return falhaSoap(res, "Client", "Operação não atendida pelo simulador: " + nome);
        if (namespaceDe(operacao) != kNamespace)
            return falhaSoap(res, "Client", "Namespace da mensagem inesperado.");
        if (req.get_header_value("SOAPAction") != std::string("\"") + kNamespace + nome + "\"")
            return falhaSoap(res, "Client", "SOAPAction inesperada.");
        for (const char* parte : {"SeacAut", "Lote", "status", "codRota", "dateI", "dateF"})
            if (!filho(operacao, parte))
                return falhaSoap(res, "Client", std::string("Falta o elemento ") + parte + ".");
        // recusaAutenticacao takes mutex_ itself, so it must run before the lock below is taken;
        // std::mutex is not recursive.
        if (const std::string motivo = recusaAutenticacao(filho(operacao, "SeacAut").text().get());
            !motivo.empty())
            return falhaSoap(res, "Client", "Autenticação recusada: " + motivo);
        const std::string inicio = dataIso(filho(operacao, "dateI").text().get());
        const std::string fim = dataIso(filho(operacao, "dateF").text().get());
        if (inicio.empty() || fim.empty())
            return falhaSoap(res, "Client", "Período inválido (use dd/mm/aaaa).");

        std::lock_guard lock(mutex_);
        if (roteiro_) {
            if (roteiro_->falha) return falhaSoap(res, "Server", roteiro_->texto);
            return respostaSoap(res, roteiro_->texto);
        }
        leNovasDaPasta();
        std::vector<Rota> doPeriodo;
        // Both ends of the period are included, and the ISO texts are compared as strings.
        for (const Rota& r : rotas_)
            if (r.data >= inicio && r.data <= fim) doPeriodo.push_back(r);
        // An empty period answers "[]" with no "T|" prefix.
        respostaSoap(res, doPeriodo.empty() ? "[]" : "T|" + visilog::rotasJson(doPeriodo).dump());
    }

    // Empty when the sign-in text is accepted; else why not.
    std::string recusaAutenticacao(const std::string& seacAut) {
        // A parse failure is reported as a reason here, not thrown.
        const Json aut = Json::parse(seacAut, nullptr, false);
        if (aut.is_discarded()) return "SeacAut não é JSON.";
        // The member order and the absence of blanks are part of the format.
        if (aut.dump() != seacAut) return "SeacAut fora do formato.";
        if (!aut.is_array() || aut.size() != 1 || !aut[0].is_object())
            return "SeacAut fora do formato.";
        const Json& o = aut[0];
        // Because the dump check already passed, this list matches only when the names, their
        // order and their count are exactly the four expected ones.
        std::vector<std::string> membros;
        for (const auto& [k, v] : o.items()) membros.push_back(k);
        if (membros !=
            std::vector<std::string>{"AUT_CONTA", "AUT_LOCAL", "AUT_SENHA", "AUT_USUARIO"})
            return "membros de SeacAut fora do formato.";
        if (!o["AUT_CONTA"].is_number_integer() || !o["AUT_LOCAL"].is_string() ||
            !o["AUT_SENHA"].is_string() || !o["AUT_USUARIO"].is_string())
            return "tipos de SeacAut fora do formato.";
        // This lock is separate from servico's because the credentials endpoint changes these
        // fields.
        std::lock_guard lock(mutex_);
        if (o["AUT_CONTA"].get<long long>() != conta_ || o["AUT_LOCAL"] != local_)
            return "conta ou local desconhecido.";
        const std::string usuario = o["AUT_USUARIO"], senha = o["AUT_SENHA"];
        if (usuario.empty() || senha.empty()) return "usuário ou senha vazio.";
        // With no credentials set, any user with a non-empty password passes.
        if (credenciais_ && *credenciais_ != std::make_pair(usuario, senha))
            return "usuário ou senha inválido.";
        return {};
    }

    // Plans the orders not planned yet; the caller holds the lock.
    void planeja(std::vector<visilog::PedidoPlanilha> pedidos) {
        std::vector<visilog::PedidoPlanilha> novos;
        // Orders are kept apart by "Documento" across every source and within the batch: only the
        // first order with a given document is planned.
        for (auto& p : pedidos)
            if (planejados_.insert(p.documento).second) novos.push_back(std::move(p));
        // The fleet at this moment is used. Routes already planned are never replanned, because
        // rotas_ is only appended to.
        for (Rota& r : visilog::planejaRotas(std::move(novos), frota_, proximoCodigo_, hoje()))
            rotas_.push_back(std::move(r));
    }

    // Workbooks that appeared in the watched folder since the last look; the caller holds
    // the lock. One that cannot be read yet is tried again next time.
    void leNovasDaPasta() {
        if (pasta_.empty()) return;
        std::error_code ec;
        std::vector<std::filesystem::path> novas;
        // The error_code overload keeps a missing or unreadable folder from throwing here; such a
        // folder simply yields no files.
        for (const auto& e : std::filesystem::directory_iterator(pasta_, ec)) {
            std::string ext = e.path().extension().string();
            // The extension is lower-cased, so ".XLS" is read too.
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Files are remembered by file name alone within pasta_.
            if (ext == ".xls" && !lidos_.count(e.path().filename().string()))
                novas.push_back(e.path());
        }
        // Sorting fixes the order in which files are planned, and with it the order in which
        // routes are added.
        std::sort(novas.begin(), novas.end());
        for (const auto& caminho : novas) {
            try {
                planeja(visilog::lePlanilha(caminho.string()).pedidos);
                // A customers sheet has no orders, so it is marked as read with nothing planned.
                lidos_.insert(caminho.filename().string());
            } catch (const std::exception&) {
            }
        }
    }

    // lePlanilha takes a path, so the body is first written to a temporary file. The process id
    // and the atomic counter keep concurrent uploads from sharing a name without taking the lock.
    void recebePlanilha(const httplib::Request& req, httplib::Response& res) {
        const auto temp = std::filesystem::temp_directory_path() /
                          ("nimbo-visilog-twin-" + std::to_string(::getpid()) + "-" +
                           std::to_string(++recebidas_) + ".xls");
        {
            // The inner scope closes the stream, so the file is complete before it is read.
            std::ofstream out(temp, std::ios::binary);
            out.write(req.body.data(), static_cast<std::streamsize>(req.body.size()));
        }
        try {
            visilog::Planilha p = visilog::lePlanilha(temp.string());
            // The file is removed on both paths, and before the lock is taken.
            std::filesystem::remove(temp);
            std::lock_guard lock(mutex_);
            const size_t antes = rotas_.size();
            // The order count is taken before p.pedidos is moved into planeja. "rotas" in the
            // reply counts only the routes this workbook added.
            const size_t pedidos = p.pedidos.size();
            planeja(std::move(p.pedidos));
            res.set_content(Json{{"folha", p.folha},
                                 {"pedidos", pedidos},
                                 {"clientes", p.clientes.size()},
                                 {"rotas", rotas_.size() - antes}}
                                .dump(),
                            kJsonType);
        } catch (const std::exception& e) {
            std::filesystem::remove(temp);
            // A failed read leaves the routes unchanged and returns lePlanilha's message.
            res.status = 400;
            res.set_content(Json{{"erro", e.what()}}.dump(), kJsonType);
        }
    }

    void recebeFrota(const httplib::Request& req, httplib::Response& res) {
        const Json lista = Json::parse(req.body, nullptr, false);
        std::vector<visilog::Veiculo> frota;
        // An element without a "capacidade" gets capacity 0. An empty array is accepted and
        // empties the fleet.
        if (lista.is_array())
            for (const Json& v : lista)
                if (v.is_object() && v.contains("placa") && v["placa"].is_string())
                    frota.push_back({v["placa"], v.value("capacidade", 0.0)});
        // Any element that was skipped makes the sizes differ, so the whole list is rejected and
        // the current fleet is kept.
        if (!lista.is_array() || frota.size() != lista.size()) {
            res.status = 400;
            res.set_content("{\"erro\":\"espera-se [{\\\"placa\\\":...,\\\"capacidade\\\":...}]\"}",
                            kJsonType);
            return;
        }
        std::lock_guard lock(mutex_);
        frota_ = std::move(frota);
        res.set_content(Json{{"veiculos", frota_.size()}}.dump(), kJsonType);
    }

    std::mutex mutex_;
    std::vector<Rota> rotas_;
    // Documents already planned, from uploads and from the folder alike.
    std::set<std::string> planejados_;
    std::vector<visilog::Veiculo> frota_;
    std::string pasta_;
    // File names already read from pasta_. It is cleared when the folder changes.
    std::set<std::string> lidos_;
    std::optional<Roteiro> roteiro_;
    // When set, the only user and password pair accepted.
    std::optional<std::pair<std::string, std::string>> credenciais_;
    long long conta_ = 212;
    std::string local_ = "001";
    // Handed to planejaRotas when planning; reset to 1001.
    long proximoCodigo_ = 1001;
    // Used only to make temporary file names unique.
    std::atomic<int> recebidas_{0};
};

}  // namespace

std::unique_ptr<Twin> makeVisilogTwin() {
    return std::make_unique<VisilogTwin>();
}

}  // namespace nimbo::fake
