/*
 * Turns script text into a time-ordered list of taps, drags and key presses. The text is cut into
 * lines, each loses what follows a '#', is split into words and is checked by ParseLine. Parsing
 * stops at the first problem and answers with file, line number and reason. Loading a file only
 * adds the reading, with a size limit, and reports a failed read in the same result type.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/assets/FileReading.h"

namespace hl::app {
namespace {

// Splits on runs of whitespace, so tabs, repeated spaces and the carriage return of a Windows line
// ending disappear.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool Number(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, out);
    // from_chars is content with a numeric beginning, so "12px" is refused by the stop == end
    // test. It also reads "inf" and "nan", which isfinite refuses.
    return ec == std::errc() && stop == end && std::isfinite(out);
}

std::string Format(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Reads `count` coordinates from words[first...] as points on the reference screen.
std::string ReadPoints(const std::vector<std::string>& words, std::size_t first, Vec2* points, int count) {
    // The caller must have checked the word count, as the indexing here does not: a drag's second
    // point reads words[4] and words[5].
    for (int i = 0; i < count; ++i) {
        double xy[2];
        for (int axis = 0; axis < 2; ++axis) {
            const std::string& w = words[first + static_cast<std::size_t>(i * 2 + axis)];
            if (!Number(w, xy[axis])) return "'" + w + "' is not a number";
            const double size = axis == 0 ? kReferenceScreen.x : kReferenceScreen.y;
            // The right and bottom edges are outside, as for every screen rectangle.
            if (xy[axis] < 0 || xy[axis] >= size)
                return std::string(axis == 0 ? "x " : "y ") + w + " is off the " + Format(kReferenceScreen.x) + "x" +
                       Format(kReferenceScreen.y) + " screen";
        }
        points[i] = {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
    }
    return {};
}

// Reads the words of one line into `c`; answers what is wrong with it, or nothing.
std::string ParseLine(const std::vector<std::string>& words, InputCommand& c) {
    // words must not be empty; ParseInputScript skips blank lines before calling.
    if (!Number(words[0], c.at) || c.at < 0) return "the line must begin with a time in seconds (0 or more), got '" + words[0] + "'";
    if (words.size() < 2) return "a command must follow the time: tap, key or drag";
    const std::string& verb = words[1];
    // The time and the verb are not arguments: "2.5 tap 540 960" has four words and two arguments.
    const std::size_t args = words.size() - 2;
    // The count must match exactly, so a surplus word is an error and not ignored.
    auto expect = [&](std::size_t n, const char* what) -> std::string {
        if (args == n) return {};
        return "'" + verb + "' takes " + what + ", got " + std::to_string(args) + (args == 1 ? " value" : " values");
    };
    if (verb == "tap") {
        c.kind = InputCommand::Kind::Tap;
        if (std::string e = expect(2, "x and y"); !e.empty()) return e;
        return ReadPoints(words, 2, &c.from, 1);
    }
    if (verb == "drag") {
        c.kind = InputCommand::Kind::Drag;
        if (std::string e = expect(4, "x1 y1 x2 y2"); !e.empty()) return e;
        Vec2 ends[2];
        std::string e = ReadPoints(words, 2, ends, 2);
        c.from = ends[0];
        c.to = ends[1];
        return e;
    }
    if (verb == "key") {
        c.kind = InputCommand::Kind::Key;
        if (std::string e = expect(1, "one key name"); !e.empty()) return e;
        // The name is stored as written; whether such a key exists is not checked here.
        c.key = words[2];
        return {};
    }
    return "unknown command '" + verb + "' (tap, key or drag)";
}

}  // namespace

std::string InputCommand::Text() const {
    switch (kind) {
        case Kind::Tap: return "tap " + Format(from.x) + " " + Format(from.y);
        case Kind::Drag:
            return "drag " + Format(from.x) + " " + Format(from.y) + " " + Format(to.x) + " " + Format(to.y);
        case Kind::Key: break;
    }
    return "key " + key;
}

InputScriptResult ParseInputScript(std::string_view text, const std::string& fileName) {
    InputScriptResult r;
    r.script.file = fileName;
    double last = 0;
    int number = 0;
    // A missing last newline is fine: end becomes the text's size and start then passes it. A
    // final newline adds no extra line.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so messages give the line an editor
        // shows.
        ++number;
        line = line.substr(0, line.find('#'));
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        InputCommand c;
        c.line = number;
        std::string problem = ParseLine(words, c);
        // Equal times are allowed and keep their order in the file. Going back is refused because
        // playback stops at the first command not yet due, which would hold up an earlier one
        // behind it.
        if (problem.empty() && c.at < last)
            problem = "time " + words[0] + " comes before the line above it (" + Format(last) + ")";
        if (!problem.empty()) {
            r.error = fileName + ":" + std::to_string(number) + ": " + problem;
            // A failed parse hands out no commands, so half a script cannot be played.
            r.script.commands.clear();
            return r;
        }
        last = c.at;
        r.script.commands.push_back(std::move(c));
    }
    return r;
}

InputScriptResult LoadInputScript(const std::filesystem::path& file) {
    FileText read = ReadFileText(file, kMaxInputScriptBytes);
    if (!read) {
        InputScriptResult r;
        r.script.file = file.string();
        r.error = file.string() + ": it " + read.reason;
        return r;
    }
    return ParseInputScript(read.text, file.string());
}

}  // namespace hl::app
