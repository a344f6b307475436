// The speech credentials over an in-memory store: one item per key, empty
// values remove, failures reach the caller and lose nothing; and, once, the
// desktop's keychain itself (run by the keychain test script).
#include "app/speech/SpeechKeychain.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(SpeechCredentialKeys, RawValuesAreTheAccounts) {
    EXPECT_EQ(rawValue(SpeechCredentialKey::azureKey), "azure.subscriptionKey");
    EXPECT_EQ(rawValue(SpeechCredentialKey::vantorAccessKeyId), "vantor.accessKeyId");
    EXPECT_EQ(rawValue(SpeechCredentialKey::vantorAccessKeySecret), "vantor.accessKeySecret");
    EXPECT_EQ(speechCredentialKeyFromRawValue(u"vantor.accessKeyId"), SpeechCredentialKey::vantorAccessKeyId);
    EXPECT_FALSE(speechCredentialKeyFromRawValue(u"Azure.subscriptionKey"));
}

class SpeechCredentials : public ::testing::Test {
protected:
    SpeechCredentials() { SpeechKeychain::setStore(store); }
    ~SpeechCredentials() override { SpeechKeychain::setStore(nullptr); }
    std::shared_ptr<platform::MemorySecretStore> store = std::make_shared<platform::MemorySecretStore>();
};

TEST_F(SpeechCredentials, SaveReadReplaceAndRemove) {
    EXPECT_EQ(SpeechKeychain::read(SpeechCredentialKey::azureKey), "");
    EXPECT_FALSE(SpeechKeychain::save("k1", SpeechCredentialKey::azureKey));
    EXPECT_FALSE(SpeechKeychain::save("k1", SpeechCredentialKey::azureKey));
    EXPECT_EQ(store->itemCount(), 1u);
    const QString unusual = QString::fromUtf8("秘密-ключ-\xF0\x9F\x94\x91");
    EXPECT_FALSE(SpeechKeychain::save(unusual, SpeechCredentialKey::vantorAccessKeySecret));
    EXPECT_EQ(SpeechKeychain::read(SpeechCredentialKey::vantorAccessKeySecret), unusual);
    EXPECT_EQ(store->itemCount(), 2u);
    // Replacing writes in place; nothing is deleted first.
    EXPECT_FALSE(SpeechKeychain::save("k2", SpeechCredentialKey::azureKey));
    EXPECT_EQ(store->removals(), 0);
    EXPECT_EQ(SpeechKeychain::read(SpeechCredentialKey::azureKey), "k2");
    // The empty value removes the credential.
    EXPECT_FALSE(SpeechKeychain::save("", SpeechCredentialKey::azureKey));
    EXPECT_EQ(SpeechKeychain::read(SpeechCredentialKey::azureKey), "");
    EXPECT_EQ(store->itemCount(), 1u);
    EXPECT_FALSE(SpeechKeychain::remove(SpeechCredentialKey::azureKey));
}

TEST_F(SpeechCredentials, AFailedWriteKeepsTheOldValueAndSaysSo) {
    ASSERT_FALSE(SpeechKeychain::save("old", SpeechCredentialKey::vantorAccessKeyId));
    const std::uint64_t revision = SpeechKeychain::revision();
    store->setFailure(QStringLiteral("The keychain is locked."));
    EXPECT_EQ(SpeechKeychain::save("new", SpeechCredentialKey::vantorAccessKeyId), QString("The keychain is locked."));
    EXPECT_EQ(SpeechKeychain::save("", SpeechCredentialKey::vantorAccessKeyId), QString("The keychain is locked."));
    EXPECT_EQ(SpeechKeychain::read(SpeechCredentialKey::vantorAccessKeyId), "");
    EXPECT_EQ(SpeechKeychain::revision(), revision);
    store->setFailure(std::nullopt);
    EXPECT_EQ(SpeechKeychain::read(SpeechCredentialKey::vantorAccessKeyId), "old");
}

// The desktop keychain through the Secret Service. Needs a session bus with
// an unlocked keyring: tests/app/speech/keychain-test.sh provides both and
// sets FOLIVO_KEYCHAIN_TEST.
TEST(SystemKeychain, WritesReadsAndDeletes) {
    if (qEnvironmentVariableIsEmpty("FOLIVO_KEYCHAIN_TEST")) GTEST_SKIP() << "run by keychain-test.sh";
    SpeechKeychain::setStore(nullptr);
    const SpeechCredentialKey key = SpeechCredentialKey::azureKey;
    EXPECT_EQ(SpeechKeychain::read(key), "");
    EXPECT_FALSE(SpeechKeychain::save(QString::fromUtf8("first ключ"), key));
    EXPECT_EQ(SpeechKeychain::read(key), QString::fromUtf8("first ключ"));
    EXPECT_FALSE(SpeechKeychain::save("second", key));
    EXPECT_EQ(SpeechKeychain::read(key), "second");
    EXPECT_FALSE(SpeechKeychain::save("", key));
    EXPECT_EQ(SpeechKeychain::read(key), "");
    EXPECT_FALSE(SpeechKeychain::remove(key));
}

}  // namespace
}  // namespace folivo
