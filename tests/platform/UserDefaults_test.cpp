// The preferences store: kinds kept apart, readings, the file on disk.
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cmath>

namespace folivo::platform {
namespace {

using nlohmann::json;

// Gives each test a preferences path in its own temporary folder, with raw access to the file
// beside the store. Tests either write JSON by hand and read it through JsonFileUserDefaults, or
// write through the store and read back with a second instance or as raw JSON. That way they check
// the file on disk and not just what one instance remembers.
class UserDefaultsFile : public ::testing::Test {
protected:
    // The config folder does not exist at first; unless writeRaw makes it, the store has to create
    // it on its first write.
    QString path() const { return dir.path() + "/config/preferences.json"; }
    void writeRaw(const QByteArray& bytes) {
        QDir().mkpath(dir.path() + "/config");
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readRaw() const {
        QFile file(path());
        // A file that cannot be opened gives empty bytes, which json::parse rejects, so a store
        // that wrote nothing fails the test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(UserDefaultsFile, ValuesKeepTheirKindAcrossInstances) {
    {
        JsonFileUserDefaults store(path());
        store.setString("text", "2");
        store.setInteger("integer", 2);
        store.setDouble("double", 18);
        store.setBool("flag", true);
        // The length is given because the bytes begin with a zero, where a C string would end: 2
        // bytes, a space and 8 letters make 11.
        store.setData("bytes", QByteArray("\x00\xff bookmark", 11));
        store.setString("unicode", QString::fromUtf8("Grüße 日本"));
    }
    JsonFileUserDefaults store(path());
    EXPECT_EQ(store.string("text"), QString("2"));
    EXPECT_FALSE(store.integer("text"));  // the text "2" is no integer
    EXPECT_EQ(store.integer("integer"), 2);
    EXPECT_FALSE(store.string("integer"));
    // A whole number set as a double must stay a float in the JSON, or it would come back as an
    // integer.
    EXPECT_TRUE(store.object("double")->is_number_float());
    EXPECT_EQ(store.number("double"), 18.0);
    EXPECT_TRUE(store.boolean("flag"));
    EXPECT_EQ(store.data("bytes"), QByteArray("\x00\xff bookmark", 11));
    EXPECT_EQ(store.string("unicode"), QString::fromUtf8("Grüße 日本"));
}

TEST_F(UserDefaultsFile, ReadingsOfEachKind) {
    writeRaw(R"({"num": 1.5, "numText": " 2.5 ", "junk": "abc", "twoSigns": "+-2", "yes": "YES", "one": 1, "zero": 0,
                 "t": true, "whole": 2.0, "frac": 2.5, "neg": -1, "list": [1], "nul": null})");
    JsonFileUserDefaults store(path());
    EXPECT_EQ(store.number("num"), 1.5);
    EXPECT_EQ(store.number("numText"), 2.5);
    // Text that is no number, a missing key and a list all read as 0, so only contains() tells
    // them from a stored 0.
    EXPECT_EQ(store.number("junk"), 0);
    EXPECT_EQ(store.number("twoSigns"), 0);  // one sign at most
    EXPECT_EQ(store.number("missing"), 0);
    EXPECT_EQ(store.number("t"), 1);
    EXPECT_EQ(store.number("list"), 0);
    // A key holding null still counts as present.
    EXPECT_TRUE(store.contains("nul"));
    EXPECT_FALSE(store.contains("missing"));

    EXPECT_TRUE(store.boolean("yes"));
    EXPECT_TRUE(store.boolean("one"));
    EXPECT_FALSE(store.boolean("zero"));
    EXPECT_FALSE(store.boolean("junk"));
    EXPECT_FALSE(store.boolean("missing"));

    EXPECT_EQ(store.integer("whole"), 2);
    // 2.0 passes as the integer 2, but 2.5 gives nothing instead of being rounded.
    EXPECT_FALSE(store.integer("frac"));
    EXPECT_EQ(store.integer("neg"), -1);
    // A boolean is no integer, although number() reads true as 1.
    EXPECT_FALSE(store.integer("t"));
    EXPECT_FALSE(store.data("junk"));
}

TEST_F(UserDefaultsFile, NumbersThatAreNotFiniteReadBackAsWritten) {
    JsonFileUserDefaults store(path());
    // JSON has no notation for NaN or infinity, and nlohmann::json writes them as null, so the
    // store needs a form of its own for them.
    store.setDouble("nan", std::nan(""));
    store.setDouble("inf", INFINITY);
    store.setDouble("ninf", -INFINITY);
    // The first store is still alive here, so its values must have reached the disk with the set
    // calls.
    JsonFileUserDefaults again(path());
    EXPECT_TRUE(std::isnan(again.number("nan")));
    EXPECT_EQ(again.number("inf"), INFINITY);
    EXPECT_EQ(again.number("ninf"), -INFINITY);
}

TEST_F(UserDefaultsFile, CorruptFileIsSetAsideAndReplacedByValidJson) {
    writeRaw("{\"fontSize\": 18, oops");
    JsonFileUserDefaults store(path());
    // The store starts empty when the file cannot be parsed, and the old bytes are kept beside it
    // unchanged.
    EXPECT_FALSE(store.contains("fontSize"));
    QFile aside(path() + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"fontSize\": 18, oops"));

    store.setDouble("lineHeight", 2);
    const json written = json::parse(readRaw().toStdString());
    EXPECT_EQ(written, json({{"lineHeight", 2.0}}));
}

TEST_F(UserDefaultsFile, KeysItDoesNotKnowSurviveAWrite) {
    writeRaw(R"({"editor.tabWidth": "4", "bookmarks": [1, 2]})");
    JsonFileUserDefaults store(path());
    store.setBool("showTableOfContents", true);
    const json written = json::parse(readRaw().toStdString());
    EXPECT_EQ(written["editor.tabWidth"], "4");
    EXPECT_EQ(written["bookmarks"], json::array({1, 2}));
    EXPECT_EQ(written["showTableOfContents"], true);
}

TEST_F(UserDefaultsFile, TwoStoresOnOneFileKeepEachOthersKeys) {
    JsonFileUserDefaults first(path());
    // Both stores are opened before either writes, so the second must take in "a" from the disk
    // when it writes "b".
    JsonFileUserDefaults second(path());
    first.setString("a", "1");
    second.setString("b", "2");
    // Removing a key that is not there must not write back a view from before "b" was added.
    first.remove("missing");
    JsonFileUserDefaults fresh(path());
    EXPECT_EQ(fresh.string("a"), QString("1"));
    EXPECT_EQ(fresh.string("b"), QString("2"));
}

TEST_F(UserDefaultsFile, RemoveDeletesTheKey) {
    JsonFileUserDefaults store(path());
    store.setString("a", "1");
    store.remove("a");
    EXPECT_FALSE(store.contains("a"));
    EXPECT_FALSE(JsonFileUserDefaults(path()).contains("a"));
}

TEST(MemoryUserDefaults, RemembersWrittenKeys) {
    MemoryUserDefaults store;
    store.setInteger("a", 1);
    store.setInteger("a", 1);
    store.remove("b");
    // Each call is logged in order, even one that sets the same value again or removes a key that
    // was never set.
    EXPECT_EQ(store.writtenKeys(), (std::vector<QString>{"a", "a", "b"}));
    EXPECT_EQ(store.integer("a"), 1);
}

}  // namespace
}  // namespace folivo::platform
