#pragma once

#include <memory>

namespace yard {

// A table of the calling thread's own (a cache of converted values, say):
// made when the thread first asks for it, on the heap, and dropped as the
// thread ends. Null once it has been dropped, so that work done while the
// thread ends (by the destructor of another object of the thread or of the
// program) goes without it rather than into a table already destroyed.
//
// Only two pointers of it live in the storage every thread of the program
// is given when it starts: threads that never ask cost nothing.
template <typename Table>
Table *threadTable()
{
    struct Holder
    {
        std::unique_ptr<Table> table = std::make_unique<Table>();
        Holder() { current() = table.get(); }
        ~Holder() { current() = nullptr; }
        Holder(const Holder &) = delete;
        Holder &operator=(const Holder &) = delete;
        static Table *&current()
        {
            static thread_local Table *table = nullptr;
            return table;
        }
    };
    static thread_local Holder holder;
    return Holder::current();
}

} // namespace yard
