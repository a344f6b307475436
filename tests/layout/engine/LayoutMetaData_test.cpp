/*
 * Checks the descriptions of algorithms and options and the service that finds them. Builders
 * create the descriptions, the service stores them and answers by full id, legacy id or id suffix,
 * and an option's description turns text into a typed value. Most service tests create their own
 * service object, so their registrations stay out of the shared instance. The proxy at the end
 * ties both halves together: it keeps text until a description says which type to read it as.
 */
#include <gtest/gtest.h>

#include "layout/kavel.h"

namespace kavel {
namespace {

// Adds nothing to its base class; the tests need a provider type to create, not a layout.
class StubProvider : public AbstractLayoutProvider {};

std::shared_ptr<LayoutAlgorithmData> algorithm(const std::string& id) {
    return LayoutAlgorithmData::Builder().id(id).providerFactory(AlgorithmFactory::of<StubProvider>()).create();
}

using Option = LayoutOptionData;
using Type = LayoutOptionData::OptionType;

// Legacy ids are passed to the builder only when there are some, so the common case shows an
// option that never had any.
std::shared_ptr<LayoutOptionData> option(const std::string& id, Type type, std::vector<std::string> legacy = {}) {
    LayoutOptionData::Builder b;
    b.id(id).type(type);
    if (!legacy.empty()) b.legacyIds(legacy);
    return b.create();
}

TEST(LayoutMetaDataTest, AlgorithmDescriptions) {
    auto a = algorithm("org.kavel.vaz.test");
    EXPECT_EQ(a->name(), "");
    EXPECT_TRUE(a->supportedFeatures().empty());
    EXPECT_FALSE(a->knowsOption("anything"));
    EXPECT_TRUE(a->defaultValue("anything").isNone());
    // Adding an option with an empty value does not make it known; support needs an actual
    // default.
    a->addKnownOption(CoreOptions::SPACING_NODE_NODE, Value());
    EXPECT_FALSE(a->knowsOption(CoreOptions::SPACING_NODE_NODE));
    a->addKnownOption(CoreOptions::SPACING_NODE_NODE, Value::real(7));
    EXPECT_EQ(a->defaultValue(CoreOptions::SPACING_NODE_NODE), Value::real(7));
    LayoutAlgorithmData::Builder builder;
    builder.id("same").providerFactory(AlgorithmFactory::of<StubProvider>());
    // One builder can be used repeatedly. The results compare equal, yet each has a provider pool
    // of its own, so idle providers are not shared between them.
    auto x = builder.create(), y = builder.create();
    EXPECT_EQ(*x, *y);
    EXPECT_NE(&x->providerPool(), &y->providerPool());
    auto provider = x->providerPool().fetch();
    EXPECT_NE(provider, nullptr);
    // The provider is handed back by move, after which the pool holds it as idle for the next
    // fetch.
    x->providerPool().release(std::move(provider));
    EXPECT_EQ(x->providerPool().idleCount(), 1u);
    // An algorithm without a provider factory cannot be created, whereas the category below needs
    // not even an id.
    EXPECT_THROW(LayoutAlgorithmData::Builder().id("x").create(), std::logic_error);
    auto category = LayoutCategoryData::Builder().create();
    EXPECT_EQ(category->id(), "");
    EXPECT_EQ(LayoutCategoryData::Builder().name("n").create()->name(), "n");
}

TEST(LayoutMetaDataTest, OptionValueParsing) {
    struct Case {
        Type type;
        const char* text;
        Value expected;
    };
    // Text that does not fit the type gives an empty value, not an exception. Booleans ignore
    // case, but only the words true and false count. Integers must fit 64 bits:
    // 9223372036854775807 is read, and one more gives nothing instead of being clamped. Numbers
    // take no surrounding blanks. The exact text "null" means unset even for strings, while "Null"
    // is ordinary text.
    const Case cases[] = {
        {Type::BOOLEAN, "TrUe", Value::boolean(true)},
        {Type::BOOLEAN, "False", Value::boolean(false)},
        {Type::BOOLEAN, "yes", Value()},
        {Type::BOOLEAN, "1", Value()},
        {Type::BOOLEAN, "", Value()},
        {Type::BOOLEAN, "null", Value()},
        {Type::BOOLEAN, "NULL", Value()},
        {Type::INT, "-42", Value::integer(-42)},
        {Type::INT, "+7", Value::integer(7)},
        {Type::INT, "007", Value::integer(7)},
        {Type::INT, "9223372036854775807", Value::integer(INT64_MAX)},
        {Type::INT, "9223372036854775808", Value()},
        {Type::INT, "4.0", Value()},
        {Type::INT, "1e3", Value()},
        {Type::INT, " 1", Value()},
        {Type::INT, "-", Value()},
        {Type::DOUBLE, "2.5", Value::real(2.5)},
        {Type::DOUBLE, "1e3", Value::real(1000)},
        {Type::DOUBLE, "-0.0", Value::real(-0.0)},
        {Type::DOUBLE, "inf", Value::real(INFINITY)},
        {Type::DOUBLE, " 2.5", Value()},
        {Type::DOUBLE, "2.5 ", Value()},
        {Type::DOUBLE, "2,5", Value()},
        {Type::STRING, "null", Value()},
        {Type::STRING, "Null", Value::text("Null")},
        {Type::ENUMSET, "[UP]", Value()},
        {Type::OBJECT, "(1,2)", Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LayoutOptionData::Builder b;
        // The enum class is set for each type alike, so the ENUMSET case fails although its
        // constants are known: this call does not read sets.
        b.id("test.parse").type(c.type).optionClass(EnumTraits<Direction>::info());
        EXPECT_EQ(b.create()->parseValue(c.text), c.expected);
    }
    auto direction =
        LayoutOptionData::Builder().id("test.dir").type(Type::ENUM).optionClass(EnumTraits<Direction>::info()).create();
    EXPECT_EQ(direction->parseValue("RIGHT"), Value::of(Direction::RIGHT));
    // Enum constants are matched with their case, unlike booleans.
    EXPECT_TRUE(direction->parseValue("right").isNone());
    const EnumInfo& dirs = EnumTraits<Direction>::info();
    EXPECT_EQ(direction->enumSetForStringArray(dirs, "[UP, DOWN]"),
              Value::of(EnumSet<Direction>{Direction::UP, Direction::DOWN}));
    // One unknown constant voids the whole set; UP is not kept on its own.
    EXPECT_TRUE(direction->enumSetForStringArray(dirs, "[UP, SIDEWAYS]").isNone());
    // The enum passed in must be the one the option was declared with, even if the text would fit
    // it.
    EXPECT_TRUE(direction->enumSetForStringArray(EnumTraits<PortSide>::info(), "[NORTH]").isNone());
    EXPECT_TRUE(option("test.targets", Type::INT)->targets().empty());
    EXPECT_EQ(option("test.b", Type::BOOLEAN)->choices(), (std::vector<std::string>{"false", "true"}));
}

TEST(LayoutMetaDataTest, DataInstances) {
    // No option class is given here, which fails with a different message than a class that is
    // named but cannot be created, as with test.other below.
    auto none = option("test.obj", Type::OBJECT);
    try {
        none->createDataInstance();
        ADD_FAILURE();
    } catch (const VazError& e) {
        EXPECT_EQ(e.message(), "IDataType class expected for layout option test.obj");
    }
    auto chain = LayoutOptionData::Builder().id("test.chain").type(Type::OBJECT).optionClass("KVectorChain").create();
    EXPECT_EQ(chain->createDataInstance().kind(), ValueKind::Chain);
    // The semicolon separates the points: (1, 2) and (3, 4) make two.
    EXPECT_EQ(chain->valueFromText("(1,2; 3,4)").as<KVectorChain>()->count(), 2u);
    auto other = LayoutOptionData::Builder().id("test.other").type(Type::OBJECT).optionClass("Padding").create();
    try {
        other->createDataInstance();
        ADD_FAILURE();
    } catch (const VazError& e) {
        EXPECT_EQ(e.message(), "Couldn't create new instance of property 'test.other'. VazReflect is not available.");
    }
    EXPECT_FALSE(none->canParseValue());
    EXPECT_TRUE(chain->canParseValue());
}

TEST(LayoutMetaDataServiceTest, SuffixLookupAndCaches) {
    // A service of its own, so that these ids neither meet nor disturb the ones in the shared
    // instance.
    auto service = std::make_shared<LayoutMetaDataService>();
    auto layered = algorithm("org.kavel.vaz.layered");
    service->registerAlgorithm(layered);
    for (const char* q : {"org.kavel.vaz.layered", "vaz.layered", "layered"}) {
        EXPECT_EQ(service->algorithmDataBySuffix(std::string(q)), layered) << q;
    }
    // A suffix must start at a dot and match in case. Blanks are not trimmed, and empty text
    // matches nothing.
    for (const char* q : {"ayered", "Layered", " layered", ""}) {
        EXPECT_EQ(service->algorithmDataBySuffix(std::string(q)), nullptr) << q;
    }
    service->registerAlgorithm(algorithm("a.x"));
    service->registerAlgorithm(algorithm("b.x"));
    // Two algorithms end in ".x", and an ambiguous suffix finds neither. The full id still works.
    EXPECT_EQ(service->algorithmDataBySuffix(std::string("x")), nullptr);
    EXPECT_EQ(service->algorithmDataBySuffix(std::string("a.x"))->id(), "a.x");
    // A cached answer stays, even when a later algorithm would match too.
    service->registerAlgorithm(algorithm("other.layered"));
    EXPECT_EQ(service->algorithmDataBySuffix(std::string("layered")), layered);
    // Blank text counts as no request, so the default id is looked up instead.
    EXPECT_EQ(service->algorithmDataBySuffixOrDefault(std::string("  "), std::string("a.x"))->id(), "a.x");
    EXPECT_EQ(service->algorithmDataBySuffixOrDefault(std::nullopt, std::nullopt), nullptr);
}

TEST(LayoutMetaDataServiceTest, OptionsByIdLegacyIdAndSuffix) {
    auto service = std::make_shared<LayoutMetaDataService>();
    auto size = option("p.q.size", Type::DOUBLE, {"old.size"});
    auto width = option("p.q.width", Type::DOUBLE, {"a.w", "b.w"});
    service->registerOption(size);
    service->registerOption(width);
    EXPECT_EQ(service->optionDataBySuffix("size"), size);
    EXPECT_EQ(service->optionData("old.size"), size);
    // The suffix of a legacy id finds nothing here, even though a.w and b.w belong to the same
    // option.
    EXPECT_EQ(service->optionDataBySuffix("w"), nullptr);
    auto shadow = option("old.size", Type::INT);
    service->registerOption(shadow);
    // A current id beats an equal legacy id, even when the option with the legacy id was
    // registered first.
    EXPECT_EQ(service->optionData("old.size"), shadow);
    // Each option is listed once, however many legacy ids lead to it.
    EXPECT_EQ(service->optionData().size(), 3u);
    EXPECT_TRUE(service->categoryData().empty());
}

// Feeds the registry one usable and one unusable entry of each sort: a dependency on an option
// that does not exist, and support without a default value.
class TestProvider : public ILayoutMetaDataProvider {
public:
    void apply(ILayoutMetaDataProviderRegistry& registry) override {
        registry.registerAlgorithm(algorithm("test.algo"));
        registry.registerOption(option("test.src", Type::INT));
        registry.registerOption(option("test.dst", Type::INT));
        registry.addDependency("test.src", "test.dst", Value::integer(3));
        registry.addDependency("test.src", "test.none", Value::integer(3));
        registry.addOptionSupport("test.algo", "test.src", Value::integer(9));
        registry.addOptionSupport("test.algo", "test.dst", Value());
    }
};

TEST(LayoutMetaDataServiceTest, ProvidersRegisterDependenciesAndSupport) {
    auto service = std::make_shared<LayoutMetaDataService>();
    TestProvider provider;
    service->registerLayoutMetaDataProviders({&provider});
    auto algo = service->algorithmData("test.algo");
    ASSERT_NE(algo, nullptr);
    EXPECT_EQ(algo->defaultValue("test.src"), Value::integer(9));
    EXPECT_FALSE(algo->knowsOption("test.dst"));
    auto src = service->optionData("test.src");
    // The dependency on test.none is dropped silently, leaving the one whose target was
    // registered.
    ASSERT_EQ(src->dependencies().size(), 1u);
    EXPECT_EQ(src->dependencies()[0].first.value()->id(), "test.dst");
    // The registry holds its service weakly. Once the service is gone, calls must do nothing
    // instead of reaching into freed memory.
    LayoutMetaDataService::Registry orphan{std::weak_ptr<LayoutMetaDataService>()};
    orphan.registerAlgorithm(algorithm("ignored"));
    orphan.applyDependencies();
}

// Unloading drops the process's registrations: it runs in a child process so
// that later tests in this binary keep theirs.
TEST(LayoutMetaDataServiceDeathTest, UnloadStartsAfresh) {
    // This style starts the test binary anew for the child instead of merely forking, which
    // matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, since a failed expectation there would not reach
    // the parent process. Both the list and the suffix lookup are asked, because the lookup keeps
    // cached answers of its own. The empty pattern accepts whatever is written to stderr.
    EXPECT_EXIT(
        {
            LayoutMetaDataService::instance()->registerAlgorithm(algorithm("org.kavel.vaz.layered"));
            LayoutMetaDataService::unload();
            auto fresh = LayoutMetaDataService::instance();
            bool empty = fresh->algorithmData().empty() && !fresh->algorithmDataBySuffix(std::string("layered"));
            std::exit(empty ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LayoutOptionProxyTest, ResolvesThroughTheOptionDescription) {
    MapPropertyHolder holder;
    // The text is kept as it is, because no description for this id tells how to read it.
    LayoutOptionProxy::setProxyValue(holder, "test.proxy.unknown", "12");
    Value stored = holder.propertyValueById("test.proxy.unknown");
    auto* proxy = dynamic_cast<LayoutOptionProxy*>(stored.objectValue());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->toString(), "12");
    // Without a registered description the property's C++ type is not enough to read the text, and
    // the result is empty.
    EXPECT_TRUE(proxy->resolveValue(Property<double>("test.proxy.unknown")).isNone());
    auto described = option("test.proxy.known", Type::DOUBLE);
    // The description is passed in directly, so it need not be registered; its DOUBLE type turns
    // "12" into 12.0.
    EXPECT_EQ(proxy->resolveValue<double>(*described), 12.0);
    EXPECT_EQ(LayoutOptionProxy(std::nullopt).resolveValue(*described), Value());
    EXPECT_TRUE(LayoutOptionProxy(std::nullopt) == LayoutOptionProxy(std::nullopt));
}

}  // namespace
}  // namespace kavel
