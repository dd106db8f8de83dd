/*
 * Parses name=value parameter lists and moves Database between its three states. backend() opens
 * an own connection on demand through the opener, and adoptOwn installs it and runs afterConnect
 * (role, NLS settings, company context). attach takes a host handle without that set-up. Both end
 * by calling varreRascunhosDeSessoesEncerradas, and close calls limpaRascunhosDaSessao only for an
 * own connection.
 */
#include "data/database.h"

#include "core/errors.h"
#include "core/text/ascii_text.h"
#include "data/query.h"
#include "data/scratch_sessions.h"

namespace nimbo::data {
ParameterList parseParameterList(const std::string& text) {
    ParameterList list;
    size_t pos = 0;
    // The <= lets the loop read a last line that has no newline; empty text, or text ending in a
    // newline, ends with one empty pass that adds nothing.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) {
            size_t eq = line.find('=');
            if (eq == std::string::npos)
                list.emplace_back(line, "");
            else
                list.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
        pos = end + 1;
    }
    return list;
}

const std::string* findParameter(const ParameterList& list, const std::string& name) {
    for (const auto& [k, v] : list)
        if (text::equalsIgnoringCase(text::trimText(k), name)) return &v;
    return nullptr;
}

Database::~Database() {
    close();
}

void Database::attach(NimboDbHandle* handle) {
    // The handle is checked before close(), so a bad one throws and leaves the current connection
    // as it was.
    std::unique_ptr<Backend> b = attachHandle(handle);
    close();
    backend_ = std::move(b);
    state_ = State::Attached;
    varreRascunhosDeSessoesEncerradas(*this);
}

void Database::detach() {
    if (state_ == State::Attached) {
        backend_.reset();
        state_ = State::Closed;
    }
}

void Database::close() {
    // The scratch rows of a session of our own end with it; a host's session goes on.
    if (state_ == State::Own) limpaRascunhosDaSessao(*this);
    backend_.reset();  // an own backend closes its connection; an attached one only forgets
    state_ = State::Closed;
}

void Database::setParameters(ParameterList params) {
    if (state_ == State::Attached)
        throw Error("A lista de parâmetros só pode mudar com o banco desconectado.");
    params_ = std::move(params);
}

void Database::adoptOwn(std::unique_ptr<Backend> backend) {
    close();
    backend_ = std::move(backend);
    state_ = State::Own;
    afterConnect();
}

Backend& Database::backend() {
    if (state_ == State::Closed) {
        if (!opener_)
            throw Error(
                "Não há conexão com o banco de dados: nenhuma conexão foi entregue pelo "
                "programa principal e nenhuma configuração de banco foi informada.");
        // An opener that throws leaves the state Closed; a failure inside afterConnect leaves it
        // Own.
        adoptOwn(opener_(params_));
    }
    return *backend_;
}

// Session set-up of an own connection: role, national-language settings, company context.
// Each statement commits on its own; a failure stops here and reaches the caller, and the
// connection stays open.
void Database::afterConnect() {
    if (!role_.empty()) {
        // The role is checked as a plain identifier because it is pasted into SQL text, and only
        // PostgreSQL runs SET ROLE.
        if (!isPlainIdentifier(role_)) throw Error("Nome de papel inválido: " + role_);
        if (backend_->kind() == BackendKind::PostgreSQL) backend_->run("SET ROLE " + role_, {});
    }
    Query nls(*this, "SELECT set_nls_parameters() AS OK");
    nls.open();
    // The company is 1 when the parameter is absent or not a number; " 7 " gives 7.
    double company = 1;
    if (const std::string* v = findParameter(params_, "DEFAULT COMPANY")) {
        Value text(text::trimText(*v));
        double d;
        if (text.tryDouble(d)) company = d;
    }
    Query ctx(*this, "SELECT set_empresa(:empresa) AS OK");
    ctx.bind("empresa", company);
    ctx.open();
    varreRascunhosDeSessoesEncerradas(*this);
}

DateTime Database::serverNow() {
    return serverClock_ ? serverClock_->now() : backend().serverNow();
}

void Database::startTransaction() {
    backend().begin();
}
void Database::commit() {
    backend().commit();
}
void Database::rollback() {
    backend().rollback();
}
bool Database::inTransaction() const {
    // Unlike the calls above, this never opens a connection, so a closed database gives false.
    return backend_ && backend_->inTransaction();
}

}  // namespace nimbo::data
