// The JSON value: what the parser builds and the command interpreter runs.
// An object keeps its members in the order they were added, with keys
// compared exactly; an array keeps positions from 1. Both hold their values
// contiguously, in the same allocation as themselves when made with room for
// them: a document is mostly small objects, and their footprint is the
// parser's peak memory. Objects and arrays are held by reference: a value
// owns the object or array it points to, so the whole tree is owned by its
// root and freed with it. Besides the parsed kinds
// a value may carry a runtime date (for callers of the interpreter) and
// Nothing (the root of a text that is not JSON).
#pragma once

#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace json {

class Object;
class Array;

enum class Kind : std::uint8_t { Empty, Null, Boolean, Number, Text, Date, Object, Array, Nothing };

class TextArena;

// Memory shared by values of one parse: it counts the values it holds and is
// freed with the last of them.
struct SharedBlock
{
    std::atomic<std::uint32_t> refs;
    std::uint32_t capacity; // in the units its holder counts
    // One count, for the holder that fills it.
    static SharedBlock *make(std::size_t bytes, std::size_t capacity);
    void release();
    void *data() { return this + 1; }
};

// Sixteen bytes whatever its kind: a document is mostly values, and their
// size is most of the reader's peak memory. A text is a run of units in a
// block of its own or in a block shared by the texts of one parse, which
// lives as long as one of them does.
class Value
{
public:
    Value() = default; // Empty
    static Value null();
    static Value nothing();
    explicit Value(bool b) : kind_(Kind::Boolean) { p_.boolean_ = b; }
    explicit Value(rt::Decimal d);
    explicit Value(std::u16string text);
    explicit Value(rt::DateTime d) : kind_(Kind::Date) { p_.date_ = d.serial(); }
    explicit Value(std::unique_ptr<Object> object);
    explicit Value(std::unique_ptr<Array> array);
    Value(Value &&other) noexcept
        : p_(other.p_), aux_(other.aux_), offset_(other.offset_), kind_(other.kind_), negative_(other.negative_)
    {
        other.kind_ = Kind::Empty;
    }
    Value &operator=(Value &&other) noexcept;
    ~Value()
    {
        if (kind_ == Kind::Text || kind_ == Kind::Object || kind_ == Kind::Array)
            release();
    }

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isObjectOrArray() const { return kind() == Kind::Object || kind() == Kind::Array; }

    bool boolean() const;
    rt::Decimal number() const;
    // Valid while this value holds the text.
    std::u16string_view text() const;
    rt::DateTime date() const;
    Object &object() const;
    Array &array() const;

private:
    friend class TextArena;
    // A text's block: its count of texts, then their units.
    static SharedBlock *textBlock(std::size_t units);
    static char16_t *units(SharedBlock *block) { return static_cast<char16_t *>(block->data()); }
    Value(SharedBlock *block, std::size_t offset, std::size_t length);
    SharedBlock *block() const
    {
        return reinterpret_cast<SharedBlock *>(const_cast<char16_t *>(p_.text_) - offset_) - 1;
    }
    void release() noexcept;

    union Payload {
        bool boolean_;
        double date_;
        std::uint64_t low_; // a number's magnitude, low 64 bits
        const char16_t *text_;
        Object *object_;
        Array *array_;
    } p_{};
    // A number's magnitude, high 32 bits; a text's length.
    std::uint32_t aux_ = 0;
    // A number's scale and sign; a text's offset in its block, in units.
    std::uint16_t offset_ = 0;
    Kind kind_ = Kind::Empty;
    bool negative_ = false;
};

// Packs the texts of one parse in shared blocks, each freed with its last
// text; a long text takes a block of its own.
class TextArena
{
public:
    TextArena() = default;
    TextArena(const TextArena &) = delete;
    TextArena &operator=(const TextArena &) = delete;
    ~TextArena();
    Value text(std::u16string_view units);

private:
    SharedBlock *block_ = nullptr;
    std::size_t used_ = 0;
};

// Makes the reader's objects and arrays in shared blocks, each freed with the
// last container in it; a large container has an allocation of its own.
class ContainerPool
{
public:
    ContainerPool() = default;
    ContainerPool(const ContainerPool &) = delete;
    ContainerPool &operator=(const ContainerPool &) = delete;
    ~ContainerPool();
    // Memory for one container, and the block that holds it (null when its own).
    void *allocate(std::size_t bytes, SharedBlock *&block);

private:
    SharedBlock *block_ = nullptr;
    std::size_t used_ = 0;
};

// A member's key. The objects of a document repeat the same few keys, so the
// reader gives each distinct key one text that its members share; a key never
// changes once made, and the last member holding it frees it.
class Key
{
public:
    explicit Key(std::u16string text) : node_(new Node{{1}, std::move(text)}) {}
    Key(const Key &other) noexcept : node_(other.node_) { node_->refs.fetch_add(1, std::memory_order_relaxed); }
    Key(Key &&other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    Key &operator=(const Key &other) noexcept
    {
        Key copy(other);
        std::swap(node_, copy.node_);
        return *this;
    }
    Key &operator=(Key &&other) noexcept
    {
        std::swap(node_, other.node_);
        return *this;
    }
    ~Key()
    {
        if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete node_;
    }
    const std::u16string &text() const { return node_->text; }

private:
    struct Node
    {
        std::atomic<std::uint32_t> refs;
        std::u16string text;
    };
    Node *node_;
};

// Elements kept in one run of memory, which may be the room its holder was
// made with (right after the holder, in the same allocation) and moves to a
// buffer of its own only when it grows past it.
template <class T> class Run
{
public:
    Run() = default;
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
    ~Run()
    {
        clear();
        if (capacity_ & OnHeap)
            ::operator delete(static_cast<void *>(data_));
    }
    // Only on a run that holds nothing yet.
    void placeAt(T *room, std::size_t capacity)
    {
        data_ = room;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }
    std::size_t size() const { return size_; }
    T &operator[](std::size_t i) const { return data_[i]; }
    T &back() const { return data_[size_ - 1]; }
    T *begin() const { return data_; }
    T *end() const { return data_ + size_; }
    void reserve(std::size_t capacity)
    {
        if (capacity > (capacity_ & ~OnHeap))
            moveTo(capacity);
    }
    template <class... Args> void emplace_back(Args &&...args)
    {
        if (size_ == (capacity_ & ~OnHeap))
            moveTo(size_ < 4 ? 4 : std::size_t(size_) * 2);
        ::new (data_ + size_) T(std::forward<Args>(args)...);
        ++size_;
    }
    void clear()
    {
        for (std::uint32_t i = 0; i < size_; ++i)
            data_[i].~T();
        size_ = 0;
    }

private:
    static constexpr std::uint32_t OnHeap = 0x80000000u;
    void moveTo(std::size_t capacity)
    {
        if (capacity >= OnHeap)
            throw std::length_error("json::Run");
        T *fresh = static_cast<T *>(::operator new(capacity * sizeof(T)));
        for (std::uint32_t i = 0; i < size_; ++i) {
            ::new (fresh + i) T(std::move(data_[i]));
            data_[i].~T();
        }
        if (capacity_ & OnHeap)
            ::operator delete(static_cast<void *>(data_));
        data_ = fresh;
        capacity_ = static_cast<std::uint32_t>(capacity) | OnHeap;
    }

    T *data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0; // OnHeap when data_ is a buffer of its own
};

// Keyed members in insertion order. A reference to a member stays valid until
// a member is added to the same object. Most objects of a document have a few
// members, found fastest by a plain scan; an index of positions by key hash is
// built only once an object grows past IndexFrom members.
class Object
{
public:
    static constexpr std::size_t IndexFrom = 16;
    using Member = std::pair<Key, Value>;

    Object() = default;
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;
    // An empty object with room for `members` right after it, in the pool's
    // block or in an allocation of its own.
    static std::unique_ptr<Object> withRoomFor(std::size_t members, ContainerPool *pool = nullptr);
    static void *operator new(std::size_t size) { return ::operator new(size); }
    // Frees the object's memory or gives back its count on the pool's block.
    static void operator delete(Object *object, std::destroying_delete_t);

    std::int32_t count() const { return static_cast<std::int32_t>(members_.size()); }
    bool exists(const std::u16string &key) const { return find(key) != NotFound; }
    // Raises 457 when the key is already there; nothing changes then (the key
    // given is left as it was).
    void add(std::u16string &&key, Value value);
    void add(const std::u16string &key, Value value) { add(std::u16string(key), std::move(value)); }
    void add(const Key &key, Value value);
    // The member under `key`; a missing key is added with an empty value, as
    // the dictionary the interpreter was written for does on a lookup.
    Value &item(const std::u16string &key);
    // 1-based, in insertion order; 9 outside.
    const std::u16string &keyAt(std::int32_t position) const;
    Value &valueAt(std::int32_t position);
    // Takes every member of `from` (into the room this object was made with,
    // or one allocation of their number) and leaves `from` empty with its
    // capacity (the reader fills one such object per depth and hands its
    // members over at the closing brace).
    void takeFrom(Object &from);

private:
    static constexpr std::size_t NotFound = std::size_t(-1);
    std::size_t find(const std::u16string &key) const;
    void append(Key key, Value value);
    void indexMember(std::size_t position);
    void rebuildIndex(std::size_t slots);

    Run<Member> members_;
    SharedBlock *block_ = nullptr;
    // Open addressing: each slot holds a member's position plus one, 0 when
    // free. Held apart, so that the many small objects without one stay small.
    std::unique_ptr<std::vector<std::uint32_t>> index_;
};

class Array
{
public:
    Array() = default;
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;
    // As Object::withRoomFor.
    static std::unique_ptr<Array> withRoomFor(std::size_t items, ContainerPool *pool = nullptr);
    static void *operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(Array *array, std::destroying_delete_t);

    std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
    void add(Value value) { items_.emplace_back(std::move(value)); }
    // 1-based; 9 outside.
    Value &item(std::int32_t position);
    // As Object::takeFrom.
    void takeFrom(Array &from);

private:
    Run<Value> items_;
    SharedBlock *block_ = nullptr;
};

} // namespace json
