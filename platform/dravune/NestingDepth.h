#pragma once
// NestingDepth: the bound a reader puts on how deeply a tree from outside nests (elements of
// template XML, entries of notation trees). The reader counts the levels it is in while it walks;
// entering a level past the limit fails, so no input can make a walk recurse without end or
// exhaust the stack. A walk that recurses does so only behind a Level; a tree another library has
// parsed (XML) is measured with a loop before anything walks it. Keyed streams (projects,
// condition sets, collections) bound their blocks the same way in IIStream (kMaxDepth).
namespace tessaro {

class NestingDepth
{
public:
    // The deepest nesting a reader accepts unless its format sets its own (smaller) limit.
    static constexpr int kDefaultLimit = 256;

    explicit constexpr NestingDepth(int limit = kDefaultLimit) : m_limit(limit) {}

    // Goes one level deeper; false, and the depth unchanged, when that passes the limit.
    [[nodiscard]] constexpr bool Enter()
    {
        if (m_depth >= m_limit)
            return false;
        ++m_depth;
        return true;
    }
    constexpr void Leave()
    {
        if (m_depth > 0)
            --m_depth;
    }

    constexpr int Get() const { return m_depth; }
    constexpr int GetLimit() const { return m_limit; }

    // One level of a recursive walk, left when the scope ends. Valid() is false when the level
    // could not be entered: the walk must then stop going deeper.
    class Level
    {
    public:
        explicit constexpr Level(NestingDepth& depth) : m_depth(depth), m_entered(depth.Enter()) {}
        constexpr ~Level()
        {
            if (m_entered)
                m_depth.Leave();
        }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

        constexpr bool Valid() const { return m_entered; }

    private:
        NestingDepth& m_depth;
        bool m_entered;
    };

private:
    int m_depth = 0;
    int m_limit;
};

} // namespace tessaro
