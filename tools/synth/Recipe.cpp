/*
 * Reads a recipe's JSON into a Recipe and stops at the first problem with a LoadError that gives
 * the file and the place in it. LoadRecipe works from the top down: the categories first, because
 * each clip takes one by name, then every clip with its layers, and last the clip's asset, which
 * supplies name, length and file name. Node wraps one JSON object and does the type and range
 * checks; the Read functions list the members they accept and then fetch them with fallbacks.
 * Nodes refer into the parsed JSON, so it has to outlive them.
 */
#include "tools/synth/Recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <sstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioKinds.h"

namespace hl::synth {
namespace {

// One JSON object of the recipe and where it sits, for errors that point at the place.
class Node {
public:
    // Keeps a reference to the JSON, so never pass a temporary. Anything but an object is refused
    // here, which lets the lookups by key below take an object for granted.
    Node(const Json& json, std::string file, std::string path) : json_(json), file_(std::move(file)), path_(std::move(path)) {
        if (!json_.is_object()) Fail("expected an object, got " + DescribeJsonType(json_));
    }

    // Without a key the error points at the node itself, with the root shown as "/". Path
    // "/clips/0" and key "seed" give "/clips/0/seed".
    [[noreturn]] void Fail(const std::string& problem, const std::string& key = "") const {
        throw LoadError(file_, key.empty() ? (path_.empty() ? "/" : path_) : path_ + "/" + key, problem);
    }

    // Every member must be one the reader knows: a misspelt one would otherwise do nothing.
    void Allow(std::initializer_list<const char*> keys) const {
        for (auto it = json_.begin(); it != json_.end(); ++it)
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
                Fail("unknown member \"" + it.key() + "\"", it.key());
    }

    bool Has(const char* key) const { return json_.contains(key); }
    // For members known to be there: callers check Has first.
    const Json& At(const char* key) const { return json_.at(key); }
    std::string PathOf(const std::string& key) const { return path_ + "/" + key; }
    const std::string& File() const { return file_; }

    // A missing member gives the fallback as it stands, without the range check.
    double Number(const char* key, double fallback, double lo, double hi) const {
        if (!Has(key)) return fallback;
        const Json& v = At(key);
        if (!v.is_number()) Fail("expected a number, got " + DescribeJsonType(v), key);
        double d = v.get<double>();
        // Written as "not inside the range" so that a NaN, for which every comparison is false, is
        // refused as well.
        if (!(d >= lo && d <= hi)) {
            std::ostringstream s;
            s << "must be between " << lo << " and " << hi << ", got " << d;
            Fail(s.str(), key);
        }
        return d;
    }

    bool Bool(const char* key, bool fallback) const {
        if (!Has(key)) return fallback;
        if (!At(key).is_boolean()) Fail("expected true or false, got " + DescribeJsonType(At(key)), key);
        return At(key).get<bool>();
    }

    std::string String(const char* key, const std::string& fallback) const {
        if (!Has(key)) return fallback;
        if (!At(key).is_string()) Fail("expected a string, got " + DescribeJsonType(At(key)), key);
        return At(key).get<std::string>();
    }

    // A frequency in Hz or a note name ("A4").
    double Frequency(const char* key, double fallback) const {
        // A note name skips the range check but could not fail it: the lowest, Cb0, is about 15.4
        // Hz and the highest, B#9, about 16744 Hz.
        if (Has(key) && At(key).is_string()) {
            double hz = 0;
            if (!NoteFrequency(At(key).get<std::string>(), hz)) Fail("\"" + At(key).get<std::string>() + "\" is not a note", key);
            return hz;
        }
        return Number(key, fallback, 10.0, 20000.0);
    }

    template <class E>
    E Choice(const char* key, E fallback, std::initializer_list<std::pair<const char*, E>> choices) const {
        if (!Has(key)) return fallback;
        std::string text = String(key, "");
        std::string names;
        for (const auto& [name, value] : choices) {
            if (text == name) return value;
            // Collected for the error message; when the loop runs out it holds every choice. Fail
            // does not return, so nothing has to follow it.
            names += names.empty() ? name : std::string(", ") + name;
        }
        Fail("\"" + text + "\" is none of " + names, key);
    }

    Node Child(const char* key) const { return Node(At(key), file_, PathOf(key)); }

    // A missing member gives an empty list, and the caller decides whether that is an error. Each
    // element gets its index in its path, such as "/clips/0/layers/2", while an object standing
    // alone gets none.
    std::vector<Node> Children(const char* key) const {
        std::vector<Node> out;
        if (!Has(key)) return out;
        const Json& list = At(key);
        if (list.is_object()) {  // one filter may stand on its own
            out.emplace_back(list, file_, PathOf(key));
            return out;
        }
        if (!list.is_array()) Fail("expected a list, got " + DescribeJsonType(list), key);
        for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i], file_, PathOf(key) + "/" + std::to_string(i));
        return out;
    }

private:
    // Not owned; it points into the document that LoadRecipe parsed.
    const Json& json_;
    std::string file_;
    std::string path_;
};

constexpr double kLongest = 600.0;  // seconds; nothing the game plays comes near

Envelope ReadEnvelope(const Node& n) {
    n.Allow({"attack", "hold", "decay", "duration", "release"});
    // The struct's own initial values serve as the fallbacks, so a default is changed there and
    // not here.
    Envelope e;
    e.attack = n.Number("attack", e.attack, 0.0, kLongest);
    e.hold = n.Number("hold", e.hold, 0.0, kLongest);
    e.decay = n.Number("decay", e.decay, 0.0, kLongest);
    e.duration = n.Number("duration", e.duration, 0.0, kLongest);
    e.release = n.Number("release", e.release, 0.0, kLongest);
    return e;
}

FilterSpec ReadFilter(const Node& n) {
    n.Allow({"type", "cutoff", "to", "sweep", "q"});
    FilterSpec f;
    f.kind = n.Choice<Biquad::Kind>("type", f.kind,
                                    {{"lowpass", Biquad::Kind::Lowpass}, {"highpass", Biquad::Kind::Highpass}, {"bandpass", Biquad::Kind::Bandpass}});
    f.cutoff = n.Frequency("cutoff", f.cutoff);
    // -1 means no target. A given one is at least 10 Hz or a note's pitch, so ReadLayer can test
    // for it with > 0.
    f.to = n.Has("to") ? n.Frequency("to", 0) : -1.0;
    f.sweep = n.Number("sweep", f.sweep, 0.0, kLongest);
    f.q = n.Number("q", f.q, 0.1, 50.0);
    return f;
}

// The caller sets the greatest depth: 12 for a vibrato, 1 for a tremolo.
Wobble ReadWobble(const Node& n, double maxDepth) {
    n.Allow({"rate", "depth"});
    Wobble w;
    w.rate = n.Number("rate", 0.0, 0.0, 100.0);
    w.depth = n.Number("depth", 0.0, 0.0, maxDepth);
    return w;
}

std::vector<Note> ReadNotes(const Node& n, const char* key) {
    std::string text = n.String(key, "");
    std::vector<Note> notes;
    std::istringstream words(text);
    std::string word;
    double beat = 0.0;
    while (words >> word) {
        if (word == "|") continue;  // bar lines, for the reader's eye
        Note note;
        std::string pitches = word;
        auto fail = [&](const std::string& why) { n.Fail("\"" + word + "\": " + why, key); };
        // The gain is cut off the end first and the length next, so the length is written before
        // the gain and what remains is pitches alone.
        if (auto atSign = pitches.find('@'); atSign != std::string::npos) {
            try {
                note.gain = std::stod(pitches.substr(atSign + 1));
            } catch (const std::exception&) {
                fail("the gain after @ is not a number");
            }
            // std::stod also accepts "nan" and "inf"; the negated test refuses both, here and for
            // the length below.
            if (!(note.gain >= 0.0 && note.gain <= 4.0)) fail("the gain after @ must be between 0 and 4");
            pitches.erase(atSign);
        }
        if (auto colon = pitches.find(':'); colon != std::string::npos) {
            try {
                note.beats = std::stod(pitches.substr(colon + 1));
            } catch (const std::exception&) {
                fail("the length after : is not a number of beats");
            }
            if (!(note.beats > 0.0 && note.beats <= 1000.0)) fail("the length after : must be a positive number of beats");
            pitches.erase(colon);
        }
        // The start is noted before time moves on, and both happen ahead of the rest check, so a
        // rest takes up its beats without adding a note.
        note.beat = beat;
        beat += note.beats;
        if (pitches == "r") continue;  // a rest only moves time on
        std::istringstream chord(pitches);
        std::string name;
        while (std::getline(chord, name, '+')) {
            double hz = 0;
            if (!NoteFrequency(name, hz)) fail("\"" + name + "\" is not a note (A4, C#3, Bb2) or r");
            note.frequencies.push_back(hz);
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

// Declared early because ReadSourceFields and ReadLayer call each other. That goes one level deep
// at most, since an instrument may not be a sequence.
Layer ReadLayer(const Node& n, bool inSequence, bool clipLoops);

// Reads the members that belong to one kind of source. l.type must be set already, and ReadLayer's
// Allow has by then refused members of the other kinds.
void ReadSourceFields(const Node& n, Layer& l) {
    switch (l.type) {
        case LayerType::Noise:
            l.colour = n.Choice<NoiseColour::Kind>("colour", l.colour,
                                                   {{"white", NoiseColour::Kind::White}, {"pink", NoiseColour::Kind::Pink}, {"brown", NoiseColour::Kind::Brown}});
            break;
        case LayerType::Tone:
            l.wave = n.Choice<Oscillator::Wave>("wave", l.wave,
                                                {{"sine", Oscillator::Wave::Sine}, {"triangle", Oscillator::Wave::Triangle}, {"square", Oscillator::Wave::Square}, {"saw", Oscillator::Wave::Saw}});
            l.frequency = n.Frequency("frequency", l.frequency);
            // As with a filter, -1 stands for no target.
            l.to = n.Has("to") ? n.Frequency("to", 0) : -1.0;
            l.glide = n.Number("glide", 0.0, 0.0, kLongest);
            l.detune = n.Number("detune", 0.0, -1200.0, 1200.0);
            if (n.Has("vibrato")) l.vibrato = ReadWobble(n.Child("vibrato"), 12.0);
            break;
        case LayerType::Modal:
            l.frequency = n.Frequency("frequency", l.frequency);
            for (const Node& p : n.Children("partials")) {
                p.Allow({"ratio", "gain", "decay"});
                Partial partial;
                partial.ratio = p.Number("ratio", 1.0, 0.01, 100.0);
                partial.gain = p.Number("gain", 1.0, 0.0, 10.0);
                partial.decay = p.Number("decay", 0.5, 0.001, kLongest);
                l.partials.push_back(partial);
            }
            // Also catches a missing "partials", which Children returns as an empty list.
            if (l.partials.empty()) n.Fail("a modal layer needs at least one partial", "partials");
            break;
        case LayerType::Pluck:
            l.frequency = n.Frequency("frequency", l.frequency);
            l.stringDecay = n.Number("decay", l.stringDecay, 0.01, kLongest);
            l.brightness = n.Number("brightness", l.brightness, 0.0, 1.0);
            break;
        case LayerType::Sequence:
            l.tempo = n.Number("tempo", l.tempo, 1.0, 1000.0);
            l.legato = n.Number("legato", l.legato, 0.01, 4.0);
            l.notes = ReadNotes(n, "notes");
            if (!n.Has("instrument")) n.Fail("a sequence needs the instrument that plays its notes", "instrument");
            // Passing true turns on the checks for instruments: no sequence inside, and no "at",
            // "repeat" or "bed". An instrument is never told that its clip loops.
            l.instrument = std::make_shared<Layer>(ReadLayer(n.Child("instrument"), true, false));
            break;
    }
}

// The order matters: the type decides which members are allowed, the shared members are read next,
// then those of the source, and the bed checks come last because they look at the filters, pitch
// target and vibrato read before.
Layer ReadLayer(const Node& n, bool inSequence, bool clipLoops) {
    Layer l;
    l.type = n.Choice<LayerType>("type", LayerType::Tone,
                                 {{"noise", LayerType::Noise}, {"tone", LayerType::Tone}, {"modal", LayerType::Modal}, {"pluck", LayerType::Pluck}, {"sequence", LayerType::Sequence}});
    // Choice gives Tone when the type is missing, so this check is what keeps a layer without one
    // from passing as a tone.
    if (!n.Has("type")) n.Fail("a layer needs a type (noise, tone, modal, pluck, sequence)");
    if (inSequence && l.type == LayerType::Sequence) n.Fail("a sequence cannot play another sequence", "type");
    // Each type has its own list. A sequence takes no envelope, filter or tremolo of its own, as
    // those go on its instrument, and a bed is open to noise and tone alone. A new member has to
    // be added here as well as where it is read.
    switch (l.type) {
        case LayerType::Noise:
            n.Allow({"type", "at", "gain", "envelope", "filter", "repeat", "tremolo", "bed", "colour"});
            break;
        case LayerType::Tone:
            n.Allow({"type", "at", "gain", "envelope", "filter", "repeat", "tremolo", "bed", "wave", "frequency", "to",
                     "glide", "detune", "vibrato"});
            break;
        case LayerType::Modal:
            n.Allow({"type", "at", "gain", "envelope", "filter", "repeat", "tremolo", "frequency", "partials"});
            break;
        case LayerType::Pluck:
            n.Allow({"type", "at", "gain", "envelope", "filter", "repeat", "tremolo", "frequency", "decay", "brightness"});
            break;
        case LayerType::Sequence:
            n.Allow({"type", "at", "gain", "repeat", "tempo", "legato", "notes", "instrument"});
            break;
    }
    l.at = n.Number("at", 0.0, 0.0, kLongest);
    l.gain = n.Number("gain", 1.0, 0.0, 100.0);
    if (n.Has("envelope")) l.envelope = ReadEnvelope(n.Child("envelope"));
    for (const Node& f : n.Children("filter")) l.filters.push_back(ReadFilter(f));
    if (n.Has("repeat")) {
        Node r = n.Child("repeat");
        r.Allow({"count", "every", "timeJitter", "gainJitter", "pitchJitter"});
        // The number is read as a double and its fraction dropped, so 2.7 repeats twice. The range
        // check comes first, which keeps the cast within an int.
        l.repeat.count = static_cast<int>(r.Number("count", 1, 1, 10000));
        l.repeat.every = r.Number("every", 0.0, 0.0, kLongest);
        l.repeat.timeJitter = r.Number("timeJitter", 0.0, 0.0, 10.0);
        l.repeat.gainJitter = r.Number("gainJitter", 0.0, 0.0, 1.0);
        l.repeat.pitchJitter = r.Number("pitchJitter", 0.0, 0.0, 0.5);
    }
    if (n.Has("tremolo")) l.tremolo = ReadWobble(n.Child("tremolo"), 1.0);
    l.bed = n.Bool("bed", false);
    // The test is for presence and not value, so even "bed": false is refused in an instrument.
    if (inSequence)
        for (const char* key : {"at", "repeat", "bed"})
            if (n.Has(key)) n.Fail("the sequence's notes say when its instrument plays", key);
    ReadSourceFields(n, l);
    if (l.bed) {
        // A bed is made periodic; anything that changes over its length would break the period.
        if (!clipLoops) n.Fail("only a looping clip has a bed", "bed");
        if (n.Has("envelope")) n.Fail("a bed sounds all the way round the loop and has no envelope", "envelope");
        // A target counts as gliding even when it equals the starting value. A vibrato of depth 0
        // passes the next check, and tremolo is not tested at all.
        bool gliding = l.to > 0.0 || std::any_of(l.filters.begin(), l.filters.end(), [](const FilterSpec& f) { return f.to > 0.0; });
        if (gliding || l.vibrato.depth > 0.0) n.Fail("a bed holds its pitch and filters still (no to, sweep or vibrato)", "bed");
    }
    return l;
}

}  // namespace

// Reads a letter, an optional # or b, and an octave from 0 to 9. hz is written on success alone.
// For "C#3" the semitone is 1, which is 1 - 9 - 12 = -20 semitones from A4, or about 138.6 Hz.
bool NoteFrequency(const std::string& name, double& hz) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2) return false;
    // Either case will do for the letter. A lower-case b is the note B in first place and a flat
    // in second, so "bb2" is B flat.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitones[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') ++semitone, ++i;
    else if (name[i] == 'b') --semitone, ++i;
    // A name such as "C#" ends before its octave and is refused.
    if (i >= name.size()) return false;
    int octave = 0;
    for (; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
        octave = octave * 10 + (name[i] - '0');
        // Leaving as soon as the value passes 9 also keeps a long run of digits from overflowing
        // the int.
        if (octave > 9) return false;
    }
    // 9 is A's place counted from C, where octaves begin. The semitone is not wrapped, so Cb4
    // comes to -10, the same pitch as B3.
    int fromA4 = semitone - 9 + (octave - 4) * 12;
    hz = 440.0 * std::pow(2.0, fromA4 / 12.0);
    return true;
}

Recipe LoadRecipe(const std::filesystem::path& dataDir, const std::string& recipePath) {
    // This local outlives every Node made below, as their references require.
    Json json = ParseJsonFile(dataDir / recipePath, recipePath);
    Node top(json, recipePath, "");
    top.Allow({"sampleRate", "quality", "categories", "clips"});
    Recipe recipe;
    recipe.sampleRate = static_cast<int>(top.Number("sampleRate", recipe.sampleRate, 8000, 96000));
    recipe.quality = top.Number("quality", recipe.quality, -0.1, 1.0);
    if (!top.Has("categories")) top.Fail("a recipe needs the loudness of each category of clip", "categories");
    if (!top.At("categories").is_object()) top.Fail("expected an object of categories, got " + DescribeJsonType(top.At("categories")), "categories");
    for (auto it = top.At("categories").begin(); it != top.At("categories").end(); ++it) {
        // Built by hand because the categories are members named by the recipe, not a list; the
        // name becomes part of the path in errors.
        Node c(it.value(), recipePath, top.PathOf("categories") + "/" + it.key());
        c.Allow({"loudness", "truePeak"});
        if (!c.Has("loudness")) c.Fail("a category needs its loudness (LUFS)", "loudness");
        Category category;
        category.name = it.key();
        category.loudness = c.Number("loudness", category.loudness, -60.0, 0.0);
        category.truePeak = c.Number("truePeak", category.truePeak, -20.0, 0.0);
        recipe.categories.push_back(category);
    }

    // The registries are filled before the database is built on them, so the audio kinds are in
    // place when a clip is loaded. Declared first, they are also destroyed after it.
    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    RegisterAudioKinds(assetKinds, componentKinds);
    AssetDatabase clips(dataDir, assetKinds, componentKinds);
    // One clip may stand here as a plain object, since Children takes that as a list of one.
    std::vector<Node> entries = top.Children("clips");
    if (entries.empty()) top.Fail("a recipe needs at least one clip", "clips");
    for (const Node& n : entries) {
        n.Allow({"clip", "loop", "category", "seed", "layers"});
        ClipRecipe clip;
        clip.clipAsset = n.String("clip", "");
        if (clip.clipAsset.empty()) n.Fail("each entry names the clip asset it makes", "clip");
        clip.loop = n.Bool("loop", false);
        // "loop" has to be read before the layers, because it decides whether they may have a bed.
        bool loops = clip.loop;
        std::string category = n.String("category", "");
        std::string known;
        // One pass both finds the clip's category and gathers the names for the error message; a
        // name still empty afterwards means that none matched.
        for (const Category& c : recipe.categories) {
            if (c.name == category) clip.category = c;
            known += (known.empty() ? "" : ", ") + c.name;
        }
        if (clip.category.name.empty()) n.Fail("\"" + category + "\" is none of the categories (" + known + ")", "category");
        // The seed goes through a double. Whole numbers up to 1e15 lie under 2^53, so they arrive
        // exact; a fraction is dropped.
        clip.seed = static_cast<std::uint64_t>(n.Number("seed", 1, 0, 1e15));
        for (const Node& layer : n.Children("layers")) clip.layers.push_back(ReadLayer(layer, false, loops));
        if (clip.layers.empty()) n.Fail("a clip needs at least one layer", "layers");
        // Compares with the clips finished so far, so the error points at the later of two entries
        // for the same asset.
        for (const ClipRecipe& other : recipe.clips)
            if (other.clipAsset == clip.clipAsset) n.Fail("\"" + clip.clipAsset + "\" has a recipe already", "clip");

        // Name, length and file name come from the asset. The recipe entry cannot set them, as
        // Allow above refuses such members.
        const AudioClip* asset = clips.Load<AudioClip>(clip.clipAsset);
        clip.name = asset->name;
        clip.length = asset->length;
        clip.fileName = asset->fileName;
        recipe.clips.push_back(std::move(clip));
    }
    return recipe;
}

}  // namespace hl::synth
