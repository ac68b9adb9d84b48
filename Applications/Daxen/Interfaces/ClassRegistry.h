// ClassRegistry: the rows of a constant table of classes, built into a lookup by exact class id
// on first use, with the ids in insertion order. The settings registries and the shape creators
// are each one of these.
#pragma once

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"

#include <cassert>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

// The row of a registry that needs no column beyond the id and the creator.
template <class Creator>
struct ClassRow {
    // A function rather than the id itself: the ids are engine constants built by other source
    // files, so a table of rows is constant data that reads none of them while the library
    // loads.
    const std::string& (*classId)();
    Creator create;
};

// Row is ClassRow or a family's own row with more columns; all the registry asks of it is a
// member classId() that gives the row's class id.
template <class Row>
class ClassRegistry {
public:
    // The registry of a constant table, built on the first call, after every class id exists
    // (see the load-time rule in Interfaces/Constants.cpp), and read-only afterwards.
    template <const auto& rows>
    static const ClassRegistry& Of()
    {
        static const ClassRegistry registry(rows);
        return registry;
    }

    // Keeps the first row of a repeated id: two classes sharing an id would make stored objects
    // of the second read back as the first, so debug builds assert.
    template <std::size_t N>
    explicit ClassRegistry(const Row (&rows)[N])
    {
        for (const Row& row : rows) {
            const std::string classId = row.classId();
            const bool inserted = m_positions.emplace(classId, m_rows.size()).second;
            assert(inserted && "two rows of a class registry share a class id");
            if (!inserted)
                continue;
            m_rows.push_back(row);
            m_classIds.push_back(classId);
        }
    }

    // The position of the row registered under exactly classId, or GetRows().size() when none.
    std::size_t IndexOf(const std::string& classId) const
    {
        const auto found = m_positions.find(classId);
        return found == m_positions.end() ? m_rows.size() : found->second;
    }

    // The row registered under exactly classId, or null.
    const Row* Find(const std::string& classId) const
    {
        const std::size_t index = IndexOf(classId);
        return index == m_rows.size() ? nullptr : &m_rows[index];
    }

    // The row registered under exactly classId. An unknown id is a DaxenException
    // "Unknown <kind> type (<id>)!" with the id quoted as stored text, since ids come from stored
    // data.
    const Row& Get(const std::string& classId, const std::string& kind) const
    {
        const Row* row = Find(classId);
        if (!row)
            DAXEN_THROW(
                DaxenException("Unknown " + kind + " type (" + QuoteStoredText(classId) + ")!"));
        return *row;
    }

    // The rows kept, in insertion order.
    const std::vector<Row>& GetRows() const { return m_rows; }
    // Their class ids, in the same order.
    const std::vector<std::string>& GetClassIds() const { return m_classIds; }

private:
    std::vector<Row> m_rows;
    std::vector<std::string> m_classIds;
    // Class id to its row's position in m_rows.
    std::map<std::string, std::size_t> m_positions;
};

} // namespace Daxen
} // namespace Kelvor
