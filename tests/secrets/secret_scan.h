#pragma once
// Looks for secrets where they must never be: text captured from a program, every file under
// a folder, every column of every table of an embedded database folder or of the ERP's schemas on a
// server. What it looks for:
// the exact secrets it is given, and any credentials of a Basic or Bearer authorization that
// were not masked.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/backend.h"

namespace nimbo::test {

struct SecretFound {
    std::string where;   // "stdout of ...", a file's path, "NIMBO_MAT.INTEGRACAO_LOG.RESPOSTA"
    std::string secret;  // what was found
    std::string excerpt;
};

class SecretScanner {
  public:
    void addSecret(const std::string& secret);
    // A column that legitimately holds a secret (the settings a call reads its credentials
    // from), as "SCHEMA.TABLE.COLUMN"; its values are not scanned.
    void allowColumn(const std::string& column);

    void scanText(const std::string& where, const std::string& text);
    // Every regular file under `folder` but the database files (scanned by scanDatabase).
    void scanFiles(const std::filesystem::path& folder);
    // Every column of every table of each schema file of an embedded database folder, tables
    // enumerated from each file's catalog. Returns the number of values scanned.
    size_t scanDatabase(const std::filesystem::path& folder);
    // Every text and binary column of every table of the ERP's schemas on a database server,
    // columns enumerated from the server's catalog. Returns the number of values scanned.
    size_t scanServerDatabase(data::Backend& server);

    const std::vector<SecretFound>& found() const { return found_; }
    std::string report() const;

  private:
    std::set<std::string> secrets_;
    std::set<std::string> allowed_;
    std::vector<SecretFound> found_;
};

// The Basic authorization value of `user` and `password` ("dXNlcjpwYXNz").
std::string basicCredentials(const std::string& user, const std::string& password);

}  // namespace nimbo::test
