#ifndef LO_IDENT_TABLE_H
#define LO_IDENT_TABLE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Localization {

// Countries, languages and unit sets are each a table with one row per ident, in the
// ident's order, every row naming its ident and its storage id. These are the look-ups
// they share; an ident, index or key outside the table gives the caller's fallback.
namespace IdentTable {

// Keeps the fallback out of the deduction, so a plain nullptr or 0 serves for any field.
template <class T> struct Same
{
    using type = T;
};

template <class Entry, std::size_t N, class Ident> const Entry* entryOf(const Entry (&table)[N], Ident ident)
{
    // Through unsigned: a negative code read from outside is out of the table too.
    const unsigned int index = static_cast<unsigned int>(ident);
    return index < N ? &table[index] : nullptr;
}

template <class Entry, std::size_t N, class Ident, class Field>
Field fieldOf(const Entry (&table)[N], Ident ident, Field Entry::*field, typename Same<Field>::type fallback)
{
    const Entry* entry = entryOf(table, ident);
    return entry != nullptr ? entry->*field : fallback;
}

template <class Entry, std::size_t N, class Ident>
Ident identAt(const Entry (&table)[N], unsigned int index, Ident undefined)
{
    return index < N ? table[index].ident : undefined;
}

template <class Entry, std::size_t N, class Ident>
Ident identOfStorageId(const Entry (&table)[N], uint16_t storageId, Ident undefined)
{
    for (const Entry& entry : table) {
        if (entry.storageId == storageId) {
            return entry.ident;
        }
    }
    return undefined;
}

template <class Entry, std::size_t N, class Ident>
Ident identOfIso(const Entry (&table)[N], const char* iso, Ident undefined)
{
    if (iso == nullptr) {
        return undefined;
    }
    for (const Entry& entry : table) {
        if (std::strcmp(entry.isoName, iso) == 0) {
            return entry.ident;
        }
    }
    return undefined;
}

} // namespace IdentTable

} // namespace Localization
} // namespace Core
} // namespace Hmi

#endif
