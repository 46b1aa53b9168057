/*
 * Creates state behaviours from controller data and turns values that fit no field into errors.
 * Create looks up the factory by kind; the factory visits the new object's fields, each lookup
 * going through Take, and then asks Leftovers what was not claimed. The used lists run parallel to
 * the entry's lists, so Leftovers is meaningful only after that visit.
 */
#include "engine/anim/StateBehaviourRegistry.h"

namespace hl {

namespace detail {

BehaviourFieldFiller::BehaviourFieldFiller(const StateBehaviourEntry& entry)
    : entry_(entry),
      numberUsed_(entry.numbers.size(), false),
      textUsed_(entry.texts.size(), false),
      flagUsed_(entry.flags.size(), false) {}

namespace {

template <class List>
auto Take(const List& list, std::vector<bool>& used, std::string_view name) -> decltype(&list.front().value) {
    // The last value given for a name wins, as a later line of a file would.
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i].name == name) {
            // Earlier duplicates are marked too, so they are not reported as unknown: with period
            // 1 and then period 3, the field gets 3 and both count as used.
            for (std::size_t j = 0; j < list.size(); ++j)
                if (list[j].name == name) used[j] = true;
            return &list[i].value;
        }
    return nullptr;
}

template <class List>
void Report(const List& list, const std::vector<bool>& used, const char* what, std::string& out) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!used[i]) {
            if (!out.empty()) out += "; ";
            out += std::string("no ") + what + " field \"" + list[i].name + "\"";
        }
}

}  // namespace

const float* BehaviourFieldFiller::TakeNumber(std::string_view name) { return Take(entry_.numbers, numberUsed_, name); }
const std::string* BehaviourFieldFiller::TakeText(std::string_view name) { return Take(entry_.texts, textUsed_, name); }
const bool* BehaviourFieldFiller::TakeFlag(std::string_view name) { return Take(entry_.flags, flagUsed_, name); }

std::string BehaviourFieldFiller::Leftovers() const {
    std::string out;
    // The three lists stay apart, so a text given for a number field shows up as: no text field
    // "period".
    Report(entry_.numbers, numberUsed_, "number", out);
    Report(entry_.texts, textUsed_, "text", out);
    Report(entry_.flags, flagUsed_, "flag", out);
    return out;
}

}  // namespace detail

void StateBehaviourRegistry::AddFactory(std::string kind, Factory factory) {
    if (kind.empty()) throw std::logic_error("state behaviour kind without a name");
    // emplace would silently keep the first factory, so a duplicate has to be caught before it.
    if (factories_.count(kind)) throw std::logic_error("state behaviour kind \"" + kind + "\" registered twice");
    factories_.emplace(std::move(kind), std::move(factory));
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(const StateBehaviourEntry& entry,
                                                               const std::string& where) const {
    auto it = factories_.find(entry.kind);
    if (it == factories_.end())
        throw std::invalid_argument(where + ": unknown state behaviour kind \"" + entry.kind + "\"");
    std::string error;
    auto behaviour = it->second(entry, error);
    // The factory reports mismatches through the string; the behaviour it made is freed by this
    // throw.
    if (!error.empty()) throw std::invalid_argument(where + ": " + entry.kind + " has " + error);
    return behaviour;
}

}  // namespace hl
