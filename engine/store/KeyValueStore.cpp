/*
 * Turns a store error kind into fixed message text.
 */
#include "engine/store/KeyValueStore.h"

namespace hl {

std::string_view DescribeStoreErrorKind(StoreErrorKind kind) {
    switch (kind) {
        case StoreErrorKind::Busy: return "the database is locked";
        case StoreErrorKind::ReadOnly: return "the database is read-only";
        case StoreErrorKind::Io: return "the disk failed";
        case StoreErrorKind::Damaged: return "the database is damaged";
        // Other shares the final return with values outside the enumerators, so every input yields
        // a text.
        case StoreErrorKind::Other: break;
    }
    return "the store failed";
}

}  // namespace hl
