#include "secret_scan.h"

#include <sqlite3.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace nimbo::test {

namespace fs = std::filesystem;

namespace {

std::string excerptAround(const std::string& text, size_t at, size_t length) {
    const size_t from = at > 40 ? at - 40 : 0;
    return text.substr(from, length + 80);
}

bool isDatabaseFile(const fs::path& p) {
    const std::string name = p.filename().string();
    return p.extension() == ".db" || name.ends_with(".db-journal") || name.ends_with(".db-wal") ||
           name.ends_with(".db-shm");
}

}  // namespace

void SecretScanner::addSecret(const std::string& secret) {
    if (!secret.empty()) secrets_.insert(secret);
}

void SecretScanner::allowColumn(const std::string& column) {
    allowed_.insert(column);
}

void SecretScanner::scanText(const std::string& where, const std::string& text) {
    for (const std::string& s : secrets_)
        for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1))
            found_.push_back({where, s, excerptAround(text, at, s.size())});
    // Credentials after the scheme's word, in a header, a message or a log: anything but the
    // mask. "Basic" and "Bearer" followed by a word of token characters of some length.
    static const std::regex authorization(R"((Basic|Bearer)[ :=]+([A-Za-z0-9+/._~-]{8,}=*))",
                                          std::regex::icase);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), authorization);
         it != std::sregex_iterator(); ++it)
        found_.push_back({where, (*it)[0].str(),
                          excerptAround(text, static_cast<size_t>(it->position()),
                                        static_cast<size_t>(it->length()))});
}

void SecretScanner::scanFiles(const fs::path& folder) {
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file() || isDatabaseFile(e.path())) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        scanText(e.path().string(), s.str());
    }
}

size_t SecretScanner::scanDatabase(const fs::path& folder) {
    size_t values = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().extension() != ".db") continue;
        const std::string schema = e.path().stem().string();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(e.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            found_.push_back({e.path().string(), "(arquivo de banco ilegível)", ""});
            sqlite3_close(db);
            continue;
        }
        std::vector<std::string> tables;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const std::string& table : tables) {
            const std::string sql = "SELECT * FROM \"" + table + "\"";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
                found_.push_back({schema + "." + table, "(tabela ilegível)", sqlite3_errmsg(db)});
                continue;
            }
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c) {
                    const std::string where =
                        schema + "." + table + "." + sqlite3_column_name(st, c);
                    const int type = sqlite3_column_type(st, c);
                    if (type != SQLITE_TEXT && type != SQLITE_BLOB) continue;
                    if (allowed_.count(where)) continue;
                    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
                    const int size = sqlite3_column_bytes(st, c);
                    scanText(where, std::string(bytes ? bytes : "", static_cast<size_t>(size)));
                    ++values;
                }
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    return values;
}

size_t SecretScanner::scanServerDatabase(data::Backend& server) {
    const data::Result columns = server.run(
        "SELECT table_schema, table_name, column_name FROM information_schema.columns"
        " WHERE table_schema LIKE 'nimbo%' AND data_type IN ('text', 'character varying',"
        " 'character', 'bytea', 'xml', 'json', 'jsonb')"
        " ORDER BY table_schema, table_name, ordinal_position",
        {});
    const auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    size_t values = 0;
    for (const auto& row : columns.rows) {
        const std::string schema = row[0].asString(), table = row[1].asString(),
                          column = row[2].asString();
        const std::string where = upper(schema) + "." + upper(table) + "." + upper(column);
        if (allowed_.count(where)) continue;
        // Catalog names, quoted: they come from the server, never from outside.
        const data::Result r = server.run("SELECT \"" + column + "\" FROM \"" + schema + "\".\"" +
                                              table + "\" WHERE \"" + column + "\" IS NOT NULL",
                                          {});
        for (const auto& v : r.rows) {
            scanText(where, v[0].type() == Value::Type::Bytes
                                ? std::string(v[0].asBytes().begin(), v[0].asBytes().end())
                                : v[0].asString());
            ++values;
        }
    }
    return values;
}

std::string SecretScanner::report() const {
    std::string out;
    for (const SecretFound& f : found_)
        out += f.where + ": \"" + f.secret + "\" em ..." + f.excerpt + "...\n";
    return out;
}

std::string basicCredentials(const std::string& user, const std::string& password) {
    static const char* const kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string in = user + ":" + password;
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= static_cast<unsigned char>(in[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

}  // namespace nimbo::test
