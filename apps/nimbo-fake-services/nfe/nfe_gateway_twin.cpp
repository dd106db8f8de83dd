// The company's NF-e gateway as the registration query sees it: GET
// /ManagerAPIWeb/nfe/conscad answers SEFAZ's registration-query reply (retConsCad) for the
// tax number asked, from the fixture replies under nfe/replies/.
//
//   66.666.666/0001-91  registration not enabled (cSit 0; the demo's blocked customer)
//   22.222.222/0001-91  several registrations (cStat 112), the last one enabled
//   33.333.333/0001-91  rejected (cStat 259)
//   44.444.444/0001-91  the gateway's own error text (EspdManNFeException ... EXCEPTION)
//   77.777.777/0001-91  twelve registrations, a reply longer than 4000 characters
//   88.888.888/0001-91  enabled, answered in ISO-8859-1
//   any other           enabled (cStat 111, cSit 1)
//
// The gateway wants Basic authentication (any user with a password, unless the control
// endpoint set the credentials it accepts) and the query parameters grupo, cnpj,
// CNPJConsCad and UF. Its own control endpoints:
//
//   PUT    /_control/nfe/replies/<tax number>  the body becomes the reply for that number
//                                               (?content_type=... for its Content-Type)
//   DELETE /_control/nfe/replies               forgets the replies set that way
//   POST   /_control/nfe/credentials           ?user=U&password=P: only these are accepted
#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "twin.h"
#include "twin_control.h"

namespace nimbo::fake {

// These are pairs of fixture file name and contents, searched by fixture().
extern const std::vector<std::pair<std::string_view, std::string_view>> kNfeReplies;

namespace {

constexpr const char* kXmlType = "application/xml; charset=utf-8";

struct FixtureReply {
    const char* cnpj;
    const char* file;
    bool latin1 = false;
};

// When the tax number matches one of these, its file is used. Otherwise kDefaultFixture is used.
// The latin1 flag changes only how the chosen file is encoded on the way out.
const FixtureReply kFixtures[] = {
    {"66666666000191", "nao-habilitado.xml"},    {"22222222000191", "varias-inscricoes.xml"},
    {"33333333000191", "rejeicao.xml"},          {"44444444000191", "excecao.txt"},
    {"77777777000191", "muitas-inscricoes.xml"}, {"88888888000191", "habilitado.xml", true},
};
constexpr const char* kDefaultFixture = "habilitado.xml";

// IBGE codes of the states, for cUF.
const std::map<std::string, std::string>& stateCodes() {
    static const std::map<std::string, std::string> codes = {
        {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"},
        {"TO", "17"}, {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"},
        {"PE", "26"}, {"AL", "27"}, {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"},
        {"RJ", "33"}, {"SP", "35"}, {"PR", "41"}, {"SC", "42"}, {"RS", "43"}, {"MS", "50"},
        {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};
    return codes;
}

// Any formatting is dropped, so "66.666.666/0001-91" and "66666666000191" become the same key.
std::string digitsOf(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// A name missing from kNfeReplies throws, and the server's exception handler then answers 500.
std::string fixture(std::string_view name) {
    for (const auto& [file, content] : kNfeReplies)
        if (file == name) return std::string(content);
    throw std::runtime_error("resposta de exemplo ausente: " + std::string(name));
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the placeholder
    // is not scanned again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string nowText() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    // The time is the machine's local time with a fixed -03:00 suffix, whatever zone the machine
    // is in.
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S-03:00", &local);
    return buf;
}

// UTF-8 to ISO-8859-1 (the fixtures hold only Latin-1 characters).
std::string toLatin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Lead bytes C2 and C3 start the two-byte sequences for U+0080 to U+00FF. For example, "é"
        // is C3 A9, which gives ((0xC3 & 3) << 6) | (0xA9 & 0x3F) = 0xE9. Every other byte is
        // copied unchanged.
        if (c >= 0xC2 && c <= 0xC3 && i + 1 < utf8.size()) {
            out += static_cast<char>(((c & 0x03) << 6) | (utf8[++i] & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct CustomReply {
    std::string body;
    std::string contentType;
};

class NfeGatewayTwin : public Twin {
  public:
    std::string name() const override { return "nfe"; }
    std::string summary() const override {
        return "gateway NF-e: consulta cadastro na SEFAZ (GET /ManagerAPIWeb/nfe/conscad)";
    }

    void install(httplib::Server& server, TwinControl& control) override {
        // Only the query route goes through control.guard. The gateway's own control routes below
        // are not wrapped.
        server.Get("/ManagerAPIWeb/nfe/conscad",
                   control.guard([this](const httplib::Request& req, httplib::Response& res) {
                       consultaCadastro(req, res);
                   }));
        // The path accepts the tax number with dots, slashes and hyphens. digitsOf turns it into
        // the same digits-only key that the query looks up.
        server.Put(R"(/_control/nfe/replies/([0-9./-]+))", [this](const httplib::Request& req,
                                                                  httplib::Response& res) {
            std::string type =
                req.has_param("content_type") ? req.get_param_value("content_type") : kXmlType;
            std::lock_guard lock(mutex_);
            custom_[digitsOf(req.matches[1])] = {req.body, type};
            res.set_content("{\"ok\":true}", "application/json");
        });
        server.Delete("/_control/nfe/replies",
                      [this](const httplib::Request&, httplib::Response& res) {
                          std::lock_guard lock(mutex_);
                          custom_.clear();
                          res.set_content("{\"ok\":true}", "application/json");
                      });
        server.Post("/_control/nfe/credentials",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard lock(mutex_);
                        // A missing parameter is stored as an empty string. authorised() rejects
                        // empty given credentials, so neither half may be left out.
                        credentials_ = std::make_pair(req.get_param_value("user"),
                                                      req.get_param_value("password"));
                        res.set_content("{\"ok\":true}", "application/json");
                    });
    }

    // The fixture table is left alone. Only the replies and credentials set through the control
    // endpoints are forgotten.
    void reset() override {
        std::lock_guard lock(mutex_);
        custom_.clear();
        credentials_.reset();
    }

  private:
    bool authorised(const httplib::Request& req) {
        const auto given = basicCredentials(req);
        // A user and a password must both be given and non-empty. After that, any pair passes
        // while no credentials have been set, and only the set pair passes once they have.
        if (!given || given->first.empty() || given->second.empty()) return false;
        std::lock_guard lock(mutex_);
        return !credentials_ || *credentials_ == *given;
    }

    void consultaCadastro(const httplib::Request& req, httplib::Response& res) {
        if (!authorised(req)) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"ManagerAPIWeb\"");
            res.set_content("Acesso negado", "text/plain; charset=utf-8");
            return;
        }
        // The first empty or missing parameter in this order is reported with the gateway's own
        // exception text. No status is set here.
        for (const char* required : {"grupo", "cnpj", "CNPJConsCad", "UF"}) {
            if (req.get_param_value(required).empty()) {
                res.set_content(std::string("EspdManNFeException: EXCEPTION | Parametro ") +
                                    required + " nao informado;",
                                "text/plain; charset=utf-8");
                return;
            }
        }
        const std::string cnpj = digitsOf(req.get_param_value("CNPJConsCad"));
        const std::string uf = req.get_param_value("UF");
        {
            std::lock_guard lock(mutex_);
            // A reply set through PUT wins over both the fixture table and the UF check.
            if (auto it = custom_.find(cnpj); it != custom_.end()) {
                res.set_content(it->second.body, it->second.contentType);
                return;
            }
        }
        const auto state = stateCodes().find(uf);
        const FixtureReply* chosen = nullptr;
        // The loop does not break, so if several fixtures matched, the last one would win.
        for (const FixtureReply& f : kFixtures)
            if (cnpj == f.cnpj) chosen = &f;
        std::string file = chosen ? chosen->file : kDefaultFixture;
        // An unknown UF replaces any chosen file with the rejection. The latin1 flag of a chosen
        // fixture still applies, so 88.888.888/0001-91 with an unknown UF gets the rejection in
        // ISO-8859-1.
        if (state == stateCodes().end()) file = "rejeicao.xml";

        std::string body = fixture(file);
        replaceAll(body, "{{CNPJ}}", cnpj);
        replaceAll(body, "{{UF}}", uf);
        replaceAll(body, "{{CUF}}", state == stateCodes().end() ? "" : state->second);
        // The registration is the first 12 digits of the tax number, so 66666666000191 gives
        // 666666660001. A shorter number is used whole.
        replaceAll(body, "{{IE}}", cnpj.substr(0, std::min<size_t>(cnpj.size(), 12)));
        replaceAll(body, "{{DATA}}", nowText());
        if (file.ends_with(".txt")) {
            res.set_content(body, "text/plain; charset=utf-8");
        } else if (chosen && chosen->latin1) {
            // The XML declaration is rewritten before the bytes are converted, so the declared
            // encoding matches the body.
            replaceAll(body, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
            res.set_content(toLatin1(body), "application/xml; charset=ISO-8859-1");
        } else {
            res.set_content(body, kXmlType);
        }
    }

    std::mutex mutex_;
    std::map<std::string, CustomReply> custom_;
    std::optional<std::pair<std::string, std::string>> credentials_;
};

}  // namespace

std::unique_ptr<Twin> makeNfeGatewayTwin() {
    return std::make_unique<NfeGatewayTwin>();
}

}  // namespace nimbo::fake
