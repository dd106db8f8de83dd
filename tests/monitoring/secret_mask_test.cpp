// Secrets never leave in a log row or a line shown.
#include <gtest/gtest.h>

#include "monitoring/secret_mask.h"

namespace nimbo::monitoring {
namespace {

TEST(SecretMask, HidesTokenAndPasswordMembersFieldsAndSchemes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"({"access_token":"eyJhbGci.x.y","token_type":"bearer","expires_in":7199})",
         R"({"access_token":"***","token_type":"bearer","expires_in":7199})"},
        {R"({"token" : "abc\"def", "ok": 1})", R"({"token" : "***", "ok": 1})"},
        {R"({"operationCode":"1001","userCode":"u","uuid":"segredo"})",
         R"({"operationCode":"1001","userCode":"u","uuid":"***"})"},
        {"username=nimbo&password=p%40ss&grant_type=password",
         "username=nimbo&password=***&grant_type=password"},
        {"Authorization: Bearer abc.def", "Authorization: Bearer ***"},
        {"Basic bmltYm86c2VuaGE=", "Basic ***"},
        {R"({"success":true,"data":12})", R"({"success":true,"data":12})"},
        // A truncated answer still hides the rest of the secret.
        {R"({"access_token":"eyJhbG)", R"({"access_token":"***)"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskSecrets(c.in), c.out) << c.in;
}

TEST(SecretMask, HidesKnownSecretsWhereverTheyStand) {
    SecretMask mask;
    mask.addSecret("s3nha-do-registro");
    mask.addSecret("rvx.abcdef0123");
    mask.addSecret("abc");  // too short to hide safely: taken by the member rules only
    EXPECT_EQ(mask.apply("Erro ao executar usuário nimbo senha s3nha-do-registro recusada"),
              "Erro ao executar usuário nimbo senha *** recusada");
    EXPECT_EQ(mask.apply("token rvx.abcdef0123 expirado; abc"), "token *** expirado; abc");
}

}  // namespace
}  // namespace nimbo::monitoring
