/*
 * Checks that JSON is read into plain records and written back by one shared Fields list per
 * record. Each record's Fields hands name and member pairs to a visitor; ReadFields fills the
 * members from an object, and WriteFields builds an object from them. A ReadContext carries the
 * file name and the current place in the data, which is how a LoadError can say where a value was
 * wrong. Most read tests go through small helpers that turn that error into its text, so the exact
 * wording of the messages is part of what is held fixed here.
 */
#include "engine/assets/FieldCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/LoadError.h"

namespace hl {
namespace {

enum class Season : std::int32_t {
    Winter = 1,
    Summer = 2
};
// The one-byte underlying type sets the accepted range, -128 to 127. Being a declared enumerator
// is not required: a test below reads 2, which has no name here.
enum class Tiny : std::int8_t {
    A = 1
};

struct Cost {
    std::int32_t amount = 0;
    // This default shows up in the list tests: an entry that gives only an amount comes out as
    // "wood".
    std::string resource = "wood";
    bool operator==(const Cost&) const = default;
    template <class V>
    void Fields(V& v) {
        v("amount", amount);
        v("resource", resource);
    }
};

// Declared out of alphabetical order on purpose: the writer must keep this order.
struct Camp {
    std::string title = "camp";
    bool open = true;
    std::int64_t seed = 7;
    float warmth = 0.5f;
    double precise = 0.25;
    Season season = Season::Winter;
    Vec2 mapSize{4, 5};
    Vec3 spawn{1, 2, 3};
    Color tint{};
    std::vector<Cost> costs;
    // std::vector<bool> hands out proxies instead of bool references, so a list reader that binds
    // a reference to each element would not compile for this member.
    std::vector<bool> flags;
    std::optional<std::int32_t> limit;
    Cost upkeep;
    // Compares floats and doubles exactly, so the round-trip test passes only if no bit is lost in
    // the text.
    bool operator==(const Camp&) const = default;
    // A member left out of this list is neither read nor written, and its key in the data is
    // refused as unknown. The order of the lines is the order of the written keys, which the
    // writer test spells out.
    template <class V>
    void Fields(V& v) {
        v("title", title);
        v("open", open);
        v("seed", seed);
        v("warmth", warmth);
        v("precise", precise);
        v("season", season);
        v("mapSize", mapSize);
        v("spawn", spawn);
        v("tint", tint);
        v("costs", costs);
        v("flags", flags);
        v("limit", limit);
        v("upkeep", upkeep);
    }
};

struct Narrow {
    Tiny tiny = Tiny::A;
    std::uint16_t count = 0;
    template <class V>
    void Fields(V& v) {
        v("tiny", tiny);
        v("count", count);
    }
};

// In memory the rotation is a quaternion of four numbers; in JSON it is three angles.
struct Pose {
    Quat rotation = IdentityQuat();
    template <class V>
    void Fields(V& v) {
        v("rotation", rotation);
    }
};

struct Holder {
    DataAsset* asset = nullptr;
    Ref<GameObject> object;
    template <class V>
    void Fields(V& v) {
        v("asset", asset);
        v("object", object);
    }
};

// A pool whose size comes from data, as the game's footprint and audio pools do.
struct Pool {
    std::int32_t size = 4;
    float budget = 1;
    std::vector<std::int32_t> slots;
    template <class V>
    void Fields(V& v) {
        // The limit is inclusive and applies to the value itself: 50 passes, 51 is refused.
        v("size", size, CountLimit{50});
        v("budget", budget, CountLimit{8});
        // Has no limit of its own, so it shows the general bound on list length.
        v("slots", slots);
    }
};

// Uses a new pool and context for each call, so a failed case leaves nothing behind for the next.
// Only LoadError is turned into text; another exception type would escape and fail the test.
std::string PoolError(const Json& j) {
    Pool pool;
    ReadContext ctx("pool.json");
    try {
        ReadFields(j, pool, ctx);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "no error";
}

// Starts from a default Camp, so whatever the JSON omits keeps its declared value. A LoadError
// passes through to the caller.
Camp Read(const Json& j) {
    Camp camp;
    ReadContext ctx("test.json");
    ReadFields(j, camp, ctx);
    return camp;
}

std::string ReadError(const Json& j) {
    try {
        Read(j);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "no error";
}

TEST(FieldCodec, MissingFieldsKeepDefaultsAndPresentOnesAreRead) {
    // The seed is beyond 32 bits, which would show a reader that narrows on the way, and the
    // warmth is a whole number going into a float.
    Camp camp = Read(Json::parse(R"({
        "seed": 9000000000, "warmth": 3, "season": 2, "spawn": [0.5, -1, 2],
        "costs": [{"amount": 4}, {"amount": 1, "resource": "stone"}], "flags": [true, false],
        "limit": 12, "upkeep": {"resource": "ore"}
    })"));
    Camp expected;
    expected.seed = 9000000000;
    expected.warmth = 3;
    expected.season = Season::Summer;
    expected.spawn = {0.5f, -1, 2};
    expected.costs = {{4, "wood"}, {1, "stone"}};
    expected.flags = {true, false};
    expected.limit = 12;
    expected.upkeep.resource = "ore";  // the nested record keeps its other defaults too
    EXPECT_EQ(camp, expected);
}

TEST(FieldCodec, AListInTheDataReplacesTheDefaultList) {
    Camp camp;
    camp.costs = {{1, "a"}, {2, "b"}, {3, "c"}};
    ReadContext ctx("test.json");
    ReadFields(Json::parse(R"({"costs": [{"amount": 9}]})"), camp, ctx);
    // One entry remains of three, and its resource is "wood" rather than the old "a": entries are
    // built from Cost's defaults, not read over the previous ones.
    EXPECT_EQ(camp.costs, (std::vector<Cost>{{9, "wood"}}));
}

TEST(FieldCodec, NullEmptiesAnOptional) {
    Camp camp;
    // Set first so that null has something to remove; with the key absent the 3 would stay.
    camp.limit = 3;
    ReadContext ctx("test.json");
    ReadFields(Json::parse(R"({"limit": null})"), camp, ctx);
    EXPECT_FALSE(camp.limit.has_value());
}

TEST(FieldCodec, BadValuesNameTheFileThePlaceAndTheProblem) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Places are JSON pointers: list entries appear by index, as in /costs/1/amount, and a slash
    // inside a key is escaped, so "a/b" becomes /a~1b. The root is shown as a single slash.
    const Case cases[] = {
        {R"({"warmth": "hot"})", "test.json: /warmth: expected a number, got a string"},
        {R"({"open": 1})", "test.json: /open: expected true or false, got a number"},
        {R"({"title": null})", "test.json: /title: expected a string, got null"},
        {R"({"season": 1.5})", "test.json: /season: expected an integer from -2147483648 to 2147483647, got 1.5"},
        {R"({"season": 3000000000})",
         "test.json: /season: expected an integer from -2147483648 to 2147483647, got 3000000000"},
        {R"({"spawn": [1, 2]})", "test.json: /spawn: expected an array of 3 numbers, got 2 elements"},
        {R"({"spawn": {"x": 1}})", "test.json: /spawn: expected an array of 3 numbers, got an object"},
        {R"({"tint": [1, 1, "red", 1]})", "test.json: /tint/2: expected a number, got a string"},
        {R"({"costs": {}})", "test.json: /costs: expected an array, got an object"},
        {R"({"costs": [{"amount": 1}, {"amount": true}]})",
         "test.json: /costs/1/amount: expected an integer, got a boolean"},
        {R"({"costs": [{"amont": 1}]})", "test.json: /costs/0/amont: unknown field \"amont\""},
        {R"({"upkeep": 5})", "test.json: /upkeep: expected an object, got a number"},
        {R"({"speed": 1})", "test.json: /speed: unknown field \"speed\""},
        {R"({"a/b": 1})", "test.json: /a~1b: unknown field \"a/b\""},
        {R"([])", "test.json: /: expected an object, got an array"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadError(Json::parse(c.json)), c.message) << c.json;
}

TEST(FieldCodec, IntegersAcceptWholeFloatsAndCheckTheirRange) {
    Narrow n;
    ReadContext ctx("n.json");
    // 2.0 counts as an integer because it has no fraction, unlike the 1.5 refused above. 65535 is
    // the largest value of the 16-bit count.
    ReadFields(Json::parse(R"({"tiny": 2.0, "count": 65535})"), n, ctx);
    EXPECT_EQ(static_cast<int>(n.tiny), 2);
    EXPECT_EQ(n.count, 65535);
    // One past the int8 maximum of 127; a plain cast would have wrapped it to -128.
    EXPECT_THROW(ReadFields(Json::parse(R"({"tiny": 128})"), n, ctx), LoadError);
    // Must be refused rather than wrapped to 65535.
    EXPECT_THROW(ReadFields(Json::parse(R"({"count": -1})"), n, ctx), LoadError);
}

TEST(FieldCodec, WriterKeepsDeclarationOrderAndReadsBackEqual) {
    Camp camp;
    camp.title = "north";
    camp.open = false;
    camp.seed = -5;
    camp.warmth = 0.3f;
    // One third has no finite decimal form, so this reads back equal only if enough digits are
    // written for a double.
    camp.precise = 1.0 / 3.0;
    camp.season = Season::Summer;
    camp.mapSize = {-2.5f, 8};
    camp.spawn = {0.1f, 0.2f, 0.3f};
    camp.tint = {0.25f, 0.5f, 0.75f, 1};
    camp.costs = {{2, "stone"}, {0, ""}};
    camp.flags = {false, true, true};
    camp.limit = 40;
    camp.upkeep = {3, "food"};

    WriteContext wctx;
    Json written = WriteFields(camp, wctx);
    std::vector<std::string> keys;
    // Walks the object in its own order; a JSON object that sorted its keys would put "costs"
    // first.
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "open", "seed", "warmth", "precise", "season", "mapSize",
                                              "spawn", "tint", "costs", "flags", "limit", "upkeep"}));
    // Floats are written as the short decimal a designer typed, not the double expansion.
    EXPECT_EQ(written["warmth"].dump(), "0.3");
    EXPECT_EQ(written["season"], 2);
    EXPECT_EQ(written["costs"][0].dump(), R"({"amount":2,"resource":"stone"})");

    // Goes through text rather than handing the Json over directly, so the printed digits are
    // tested as well.
    EXPECT_EQ(Read(Json::parse(written.dump())), camp);
}

TEST(FieldCodec, RotationsAreEulerDegrees) {
    Pose pose;
    ReadContext ctx("pose.json");
    ReadFields(Json::parse(R"({"rotation": [30, 90, 0]})"), pose, ctx);
    Quat expected = QuatFromEuler({30, 90, 0});
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1; the
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(pose.rotation, expected)), 1.0f, 1e-6f);

    WriteContext wctx;
    Json written = WriteFields(pose, wctx);
    ASSERT_EQ(written["rotation"].size(), 3u);
    EXPECT_NEAR(written["rotation"][0].get<float>(), 30.0f, 1e-3f);
    EXPECT_NEAR(written["rotation"][1].get<float>(), 90.0f, 1e-3f);
    EXPECT_NEAR(written["rotation"][2].get<float>(), 0.0f, 1e-3f);
}

TEST(FieldCodec, ReferencesNeedTheirContext) {
    Holder h;
    ReadContext ctx("h.json");
    ReadFields(Json::parse(R"({"asset": null, "object": null})"), h, ctx);  // null needs nothing
    EXPECT_EQ(h.asset, nullptr);
    // The same context serves every call, also after a throw. The expected places therefore hold
    // only if a failed read leaves no leftover path behind, such as /asset in front of /object.
    auto error = [&](const char* json) {
        try {
            ReadFields(Json::parse(json), h, ctx);
        } catch (const LoadError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(error(R"({"asset": "config/a.json"})"),
              "h.json: /asset: asset references cannot be resolved here (no asset database)");
    // The type is checked before the database is needed, so a number gets the type message even
    // though no database is present.
    EXPECT_EQ(error(R"({"asset": 3})"), "h.json: /asset: expected an asset path string (or null), got a number");
    EXPECT_EQ(error(R"({"object": {"object": "A"}})"),
              "h.json: /object: object references are only allowed in scenes and prefabs");
}

}  // namespace

// A type taught to the visitors from outside the assets folder: a mesh named by a string.
struct MeshName {
    std::string value;
    bool operator==(const MeshName&) const = default;
};

// The specialization has to be in namespace hl and come before the first use with MeshName, so the
// unnamed namespace is closed above and opened again below.
template <>
struct FieldCodec<MeshName> {
    static void Read(const Json& v, MeshName& out, ReadContext& ctx) {
        // The value is stored before it is checked, so after a refusal the target already holds
        // the empty string.
        out.value = ReadString(v, ctx);
        if (out.value.empty()) ctx.Fail("a mesh name cannot be empty");
    }
    static Json Write(const MeshName& v, WriteContext&) { return v.value; }
};

namespace {

struct Look {
    MeshName mesh{"box"};
    // Lists take up the new codec through their element type; no separate one for the vector is
    // needed.
    std::vector<MeshName> extras;
    template <class V>
    void Fields(V& v) {
        v("mesh", mesh);
        v("extras", extras);
    }
};

TEST(FieldCodec, OtherFoldersCanTeachItTheirOwnTypes) {
    Look look;
    ReadContext ctx("look.json");
    ReadFields(Json::parse(R"({"mesh": "tree", "extras": ["rock"]})"), look, ctx);
    EXPECT_EQ(look.mesh.value, "tree");
    ASSERT_EQ(look.extras.size(), 1u);
    WriteContext wctx;
    EXPECT_EQ(WriteFields(look, wctx).dump(), R"({"mesh":"tree","extras":["rock"]})");
    try {
        // The codec itself knows nothing of lists; the /extras/0 in the message comes from the
        // context.
        ReadFields(Json::parse(R"({"extras": [""]})"), look, ctx);
        FAIL() << "no error";
    } catch (const LoadError& e) {
        EXPECT_STREQ(e.what(), "look.json: /extras/0: a mesh name cannot be empty");
    }
}

TEST(FieldCodec, ACountFromDataIsReadUpToItsBoundAndRefusedBeyond) {
    EXPECT_EQ(PoolError(Json::parse(R"({"size": 50, "budget": 8})")), "no error");
    EXPECT_EQ(PoolError(Json::parse(R"({})")), "no error");
    struct Case {
        const char* json;
        const char* message;
    };
    // The integer range is checked before the limit, so 1e10 gets the range message and not "at
    // most 50".
    const Case cases[] = {
        {R"({"size": 51})", "pool.json: /size: expected at most 50, found 51"},
        {R"({"size": 1000000})", "pool.json: /size: expected at most 50, found 1000000"},
        {R"({"budget": 8.5})", "pool.json: /budget: expected at most 8, found 8.500000"},
        {R"({"size": 1e10})", "pool.json: /size: expected an integer from -2147483648 to 2147483647, got 10000000000.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(PoolError(Json::parse(c.json)), c.message) << c.json;

    // The bound is for data; writing a record takes the same Fields list and ignores it.
    Pool big;
    // Ten times the limit for reading, so a writer that applied it would fail or change the
    // number.
    big.size = 500;
    WriteContext wctx;
    EXPECT_EQ(WriteFields(big, wctx)["size"], 500);
}

TEST(FieldCodec, AListFromDataHoldsAtMostAHundredThousandEntries) {
    Json slots = Json::array();
    // Fills the list exactly to the bound, which must still load; the one entry added afterwards
    // must not. The message below spells out 100000, so changing the constant means changing that
    // text too.
    for (std::size_t i = 0; i < kMaxListLength; ++i) slots.push_back(0);
    EXPECT_EQ(PoolError(Json{{"slots", slots}}), "no error");
    slots.push_back(0);
    EXPECT_EQ(PoolError(Json{{"slots", slots}}), "pool.json: /slots: expected at most 100000 entries, found 100001");
}

}  // namespace
}  // namespace hl
