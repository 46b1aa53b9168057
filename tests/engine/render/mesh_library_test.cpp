// The mesh library and the mesh file checks: every mesh of every file is answered by name, and a
// bad file fails its load with the file and the JSON place of the fault.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/LoadError.h"
#include "tests/engine/render/MeshFiles.h"

namespace hl::test {
namespace {

// A part with nothing wrong in it. It is the default for Mesh, and the bone cases use it wherever
// the fault lies in the bones, so the part cannot be what fails the load.
constexpr const char* kPart = R"({ "shape": "box", "color": [1, 1, 1, 1] })";

// Builds the JSON text of one mesh object. Name and parts are pasted in unescaped, so they must
// already be valid JSON; parts may hold several objects separated by commas. Callers join results
// the same way: Mesh("pine") + ", " + Mesh("pine_stump") gives two neighbouring elements of the
// "meshes" array.
std::string Mesh(const std::string& name, const std::string& parts = kPart) {
    return R"({ "name": ")" + name + R"(", "parts": [ )" + parts + " ] }";
}

TEST(MeshLibrary, AnswersEveryMeshOfEveryFileByName) {
    MeshFiles files;
    files.WriteFamily("meshes/trees.json", Mesh("pine") + ", " + Mesh("pine_stump"));
    // This file lies one folder deeper than trees.json, so the test also needs the load to go down
    // into subfolders of meshes.
    files.WriteFamily("meshes/rocks/rock.json", Mesh("rock", R"({ "shape": "sphere", "rings": 3, "segments": 5 })"));
    const MeshLibrary library = files.Load();
    // The expected order is alphabetical by mesh name. Order by file path would put rock first,
    // since meshes/rocks comes before meshes/trees.
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"pine", "pine_stump", "rock"}));
    // ASSERT rather than EXPECT, because the next line dereferences the pointer; a missing mesh
    // ends the test here instead of crashing it.
    ASSERT_NE(library.Find("rock"), nullptr);
    // For 3 rings and 5 segments this is 30 + 20 = 50: six vertices per segment for the two end
    // rings of triangles, and four per segment for the single ring of quads between them.
    EXPECT_EQ(library.Find("rock")->vertices.size(), 6u * 5u + 4u * 5u * 1u);
    EXPECT_EQ(library.FileOf("pine_stump"), "meshes/trees.json");
    // A name that no file defines is an ordinary answer, not an error: Find gives null and FileOf
    // an empty string.
    EXPECT_EQ(library.Find("tree"), nullptr);
    EXPECT_EQ(library.FileOf("tree"), "");
}

// Mesh names must be unique over all files, not just within one. The expected result also fixes
// the load order: a.json has to be read before b.json, or the error would be reported in a.json.
TEST(MeshLibrary, ANameTakenTwiceFailsAtTheSecondMeshNamingTheFirstFile) {
    MeshFiles files;
    files.WriteFamily("meshes/a.json", Mesh("rock"));
    // The harmless bush comes first so that the repeated rock has index 1, which shows that the
    // reported place counts meshes and does not simply point at the first.
    files.WriteFamily("meshes/b.json", Mesh("bush") + ", " + Mesh("rock"));
    try {
        files.Load();
        // Reached only when Load does not throw. An exception of another type passes the handler
        // below and is reported by GoogleTest as a failure.
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.File(), "meshes/b.json");
        EXPECT_EQ(e.Where(), "/fields/meshes/1/name");
        // File and place point at the second definition, so the message is the only part of the
        // error that leads to the first one.
        EXPECT_NE(e.Problem().find("meshes/a.json"), std::string::npos) << e.what();
    }
}

TEST(MeshLibrary, AFileOfAnotherKindInTheMeshFolderIsAnError) {
    MeshFiles files;
    // Write takes the whole file text, including its kind, where WriteFamily is given only the
    // meshes.
    files.Write("meshes/stone.json", R"({ "kind": "Material", "fields": { "color": [1, 1, 1, 1] } })");
    try {
        files.Load();
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.File(), "meshes/stone.json");
        EXPECT_EQ(e.Where(), "/kind");
    }
}

// One faulty part and the error it must cause. The texts are std::string because some are put
// together at run time from kMaxMeshSegments; a const char* into such a temporary would dangle.
struct BadPart {
    const char* what;
    std::string part;
    std::string where;    // under /fields/meshes/0/parts/0
    std::string problem;  // a piece of the message
};

TEST(MeshFile, ABadPartFailsAtItsPlace) {
    // One above the limit, taken from the constant so that the case still tests the boundary when
    // the limit changes.
    const std::string tooMany = std::to_string(kMaxMeshSegments + 1);
    // An empty problem accepts every message, since find("") returns 0; an empty where accepts
    // every place at or below the part. A missing shape is reported at the part, but a missing
    // outline at "/outline", as if the field were there.
    const BadPart cases[] = {
        {"unknown shape", R"({ "shape": "pyramid" })", "/shape", "unknown shape \"pyramid\""},
        {"no shape", R"({ "segments": 6 })", "", "missing \"shape\""},
        {"too many segments", R"({ "shape": "cylinder", "segments": )" + tooMany + " }", "/segments",
         "expected at most " + std::to_string(kMaxMeshSegments)},
        {"too few segments", R"({ "shape": "cone", "segments": 2 })", "/segments", "expected at least 3"},
        {"too many rings", R"({ "shape": "sphere", "rings": 33 })", "/rings", "expected at most 32"},
        {"too few rings", R"({ "shape": "sphere", "rings": 1 })", "/rings", "expected at least 2"},
        {"zero scale", R"({ "shape": "box", "scale": [1, 0, 1] })", "/scale", "scale of 0"},
        {"huge position", R"({ "shape": "box", "position": [1e30, 0, 0] })", "/position", "within"},
        {"short colour", R"({ "shape": "box", "color": [1, 1] })", "/color", ""},
        {"colour above 1", R"({ "shape": "box", "color": [1, 2, 1, 1] })", "/color", "from 0 to 1"},
        {"outline on a box", R"({ "shape": "box", "outline": [[0, 0], [1, 0], [0, 1]] })", "/outline",
         "only an extrusion"},
        {"two points", R"({ "shape": "extrusion", "outline": [[0, 0], [1, 0]] })", "/outline", "at least 3"},
        {"no outline", R"({ "shape": "extrusion" })", "/outline", "at least 3"},
        {"bow tie", R"({ "shape": "extrusion", "outline": [[0, 0], [1, 1], [1, 0], [0, 1]] })", "/outline",
         "cross"},
        {"repeated point", R"({ "shape": "extrusion", "outline": [[0, 0], [1, 0], [1, 0], [0, 1]] })", "/outline",
         "the same"},
        {"flat outline", R"({ "shape": "extrusion", "outline": [[0, 0], [1, 0], [2, 0]] })", "/outline", ""},
        {"bad outline point", R"({ "shape": "extrusion", "outline": [[0, 0], [1, 0], [1e9, 1]] })",
         "/outline/2", "within"},
        {"zero height", R"({ "shape": "extrusion", "outline": [[0, 0], [1, 0], [0, 1]], "height": 0 })", "/height",
         "above 0"},
        {"unknown field", R"({ "shape": "box", "radius": 2 })", "", "radius"},
    };
    for (const BadPart& c : cases) {
        SCOPED_TRACE(c.what);
        // A new MeshFiles for each case, so bad.json is written into a fixture that no earlier
        // case has used.
        MeshFiles files;
        files.WriteFamily("meshes/bad.json", Mesh("thing", c.part));
        try {
            files.Load();
            // Unlike FAIL, ADD_FAILURE does not return from the test, so the remaining cases still
            // run.
            ADD_FAILURE() << "expected a LoadError";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "meshes/bad.json");
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            // For "/color" both "/color" and a deeper place such as "/color/1" pass.
            EXPECT_EQ(e.Where().rfind("/fields/meshes/0/parts/0" + c.where, 0), 0u) << e.what();
            EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
        }
    }
}

// The meshes are written out in full because the Mesh helper always supplies a name and parts. An
// absent name is reported at the mesh object, an empty one at the name field itself.
TEST(MeshFile, AMeshNeedsANameAndAPart) {
    const struct {
        const char* mesh;
        const char* where;
        const char* problem;
    } cases[] = {
        {R"({ "parts": [ { "shape": "box" } ] })", "/fields/meshes/0", "missing \"name\""},
        {R"({ "name": "", "parts": [ { "shape": "box" } ] })", "/fields/meshes/0/name", "empty"},
        {R"({ "name": "rock", "parts": [] })", "/fields/meshes/0/parts", "at least one part"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mesh);
        MeshFiles files;
        files.WriteFamily("meshes/bad.json", c.mesh);
        try {
            files.Load();
            ADD_FAILURE() << "expected a LoadError";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "meshes/bad.json");
            // The whole place must match here, with no allowance for a deeper one.
            EXPECT_EQ(e.Where(), c.where);
            EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
        }
    }
}

// The rules for bones: each has a name of its own, a parent is listed before its children, and a
// part may name only a bone its mesh lists. A parent that comes later and one that does not exist
// get different messages.
TEST(MeshFile, BadBonesFailAtTheirPlace) {
    std::string sixteen;
    // Makes kMaxMeshBones bones named b0, b1 and so on, which is one too many, since the expected
    // message allows kMaxMeshBones - 1. The separator is left out before the first. Wrapping it in
    // std::string is what lets + join it to the literal.
    for (int i = 0; i < static_cast<int>(kMaxMeshBones); ++i)
        sixteen += std::string(i ? ", " : "") + R"({ "name": "b)" + std::to_string(i) + R"(" })";
    const struct {
        const char* what;
        std::string bones;
        std::string part;
        std::string where;
        std::string problem;
    } cases[] = {
        {"part on an unknown bone", R"({ "name": "arm" })", R"({ "shape": "box", "bone": "leg" })",
         "/fields/meshes/0/parts/0/bone", "no bone \"leg\""},
        {"part on a bone of a mesh without bones", "", R"({ "shape": "box", "bone": "arm" })",
         "/fields/meshes/0/parts/0/bone", "lists none"},
        {"parent listed after the child", R"({ "name": "hand", "parent": "arm" }, { "name": "arm" })", kPart,
         "/fields/meshes/0/bones/0/parent", "comes later"},
        {"unknown parent", R"({ "name": "hand", "parent": "wrist" })", kPart, "/fields/meshes/0/bones/0/parent",
         "no bone \"wrist\""},
        {"its own parent", R"({ "name": "arm", "parent": "arm" })", kPart, "/fields/meshes/0/bones/0/parent",
         "its own parent"},
        {"a bone twice", R"({ "name": "arm" }, { "name": "arm" })", kPart, "/fields/meshes/0/bones/1/name",
         "listed twice"},
        {"a bone without a name", R"({ "pivot": [0, 1, 0] })", kPart, "/fields/meshes/0/bones/0/name", "needs a name"},
        {"too many bones", sixteen, kPart, "/fields/meshes/0/bones", "at most " + std::to_string(kMaxMeshBones - 1)},
        {"huge pivot", R"({ "name": "arm", "pivot": [0, 1e9, 0] })", kPart, "/fields/meshes/0/bones/0/pivot", "within"},
        {"tint not a flag", "", R"({ "shape": "box", "tint": 1 })", "/fields/meshes/0/parts/0/tint", "true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshFiles files;
        // Mesh has no place for bones, so the text is assembled here. Empty c.bones gives an empty
        // array, which is the mesh without bones that the "lists none" case needs.
        files.WriteFamily("meshes/bad.json",
                          R"({ "name": "figure", "bones": [ )" + c.bones + R"( ], "parts": [ )" + c.part + " ] }");
        try {
            files.Load();
            ADD_FAILURE() << "expected a LoadError";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "meshes/bad.json");
            EXPECT_EQ(e.Where(), c.where) << e.what();
            EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace hl::test
