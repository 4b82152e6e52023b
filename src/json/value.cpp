/*
 * Implements the JSON value tree's storage. Texts and small containers from one parse are carved
 * as consecutive slices out of reference-counted shared blocks. A TextArena or ContainerPool holds
 * one count on its current block, and each slice it hands out takes one more, so a block is freed
 * with the last of its holders. Objects and arrays keep their elements in room placed right after
 * themselves. Objects find keys by a linear scan until IndexFrom members, then through an
 * open-addressed hash index that is kept at most half full. Kind accessors raise
 * std::bad_variant_access for the wrong kind, and positional ones are 1-based and raise
 * SubscriptOutOfRange outside.
 */
#include "json/value.h"

#include "platform/errors/error.h"

#include <algorithm>
#include <functional>
#include <new>
#include <variant>

namespace json {

static_assert(sizeof(Value) == 16);
static_assert(sizeof(std::pair<Key, Value>) == 24);
static_assert(sizeof(Object) == 32 && sizeof(Array) == 24);
// The room for elements starts at object.get() + 1, so the container's size must keep that address
// aligned for its elements.
static_assert(sizeof(Object) % alignof(Object::Member) == 0 && sizeof(Array) % alignof(Value) == 0);

namespace {

// A shared block holds up to this many units, so that a text's offset fits
// its 16 bits; a text of more than a sixteenth of it takes a block of its own.
constexpr std::size_t BlockUnits = 32768;
constexpr std::size_t FirstBlockUnits = 512;
constexpr std::size_t OwnBlockFrom = BlockUnits / 16;

} // namespace

SharedBlock *SharedBlock::make(std::size_t bytes, std::size_t capacity)
{
    // The capacity is stored in 32 bits; a larger one is refused before any memory is taken.
    if (capacity > UINT32_MAX)
        throw rt::Error::runtime(rt::errnum::Overflow);
    // The header and the payload share one allocation, and data() is the first byte after the
    // header.
    void *memory = ::operator new(sizeof(SharedBlock) + bytes);
    auto *block = static_cast<SharedBlock *>(memory);
    new (&block->refs) std::atomic<std::uint32_t>(1);
    block->capacity = static_cast<std::uint32_t>(capacity);
    return block;
}

void SharedBlock::release()
{
    // fetch_sub gives the count before the decrement, so 1 means this was the last holder.
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Only the atomic was constructed in place, so it is destroyed by hand before the raw
        // memory is freed.
        refs.~atomic();
        ::operator delete(static_cast<void *>(this));
    }
}

SharedBlock *Value::textBlock(std::size_t units)
{
    return SharedBlock::make(units * sizeof(char16_t), units);
}

// The offset fits 16 bits because shared text blocks hold at most BlockUnits (32768) units and own
// blocks use offset 0. block() steps back offset_ units and then one header to find the count.
Value::Value(SharedBlock *block, std::size_t offset, std::size_t length)
    : aux_(static_cast<std::uint32_t>(length)), offset_(static_cast<std::uint16_t>(offset)), kind_(Kind::Text)
{
    p_.text_ = units(block) + offset;
}

// A block of its own whose single count belongs to this value.
Value::Value(std::u16string text)
{
    SharedBlock *block = textBlock(text.size());
    std::copy(text.begin(), text.end(), units(block));
    *this = Value(block, 0, text.size());
}

// The magnitude is split: the low 64 bits go to p_.low_ and the bits above them to the 32-bit
// aux_. The scale rides in offset_.
Value::Value(rt::Decimal d)
    : aux_(static_cast<std::uint32_t>(d.magnitude() >> 64)), offset_(static_cast<std::uint16_t>(d.scale())),
      kind_(Kind::Number), negative_(d.negative())
{
    p_.low_ = static_cast<std::uint64_t>(d.magnitude());
}

Value::Value(std::unique_ptr<Object> object) : kind_(Kind::Object)
{
    p_.object_ = object.release();
}

Value::Value(std::unique_ptr<Array> array) : kind_(Kind::Array)
{
    p_.array_ = array.release();
}

Value &Value::operator=(Value &&other) noexcept
{
    if (this != &other) {
        // A value may be given one of its own members: that member is taken
        // before the tree holding it is freed.
        Value taken(std::move(other));
        release();
        p_ = taken.p_;
        aux_ = taken.aux_;
        offset_ = taken.offset_;
        kind_ = taken.kind_;
        negative_ = taken.negative_;
        // Marked Empty so that the local's destructor does not release what this value now holds.
        taken.kind_ = Kind::Empty;
    }
    return *this;
}

void Value::release() noexcept
{
    switch (kind_) {
    case Kind::Text:
        // Gives back one count; the block goes with its last text.
        block()->release();
        break;
    case Kind::Object:
        // Deleting goes through the container's destroying delete, which frees its memory or gives
        // back its pool count.
        delete p_.object_;
        break;
    case Kind::Array:
        delete p_.array_;
        break;
    default:
        break;
    }
    kind_ = Kind::Empty;
}

namespace {

[[noreturn]] void wrongKind()
{
    throw std::bad_variant_access();
}

} // namespace

bool Value::boolean() const
{
    if (kind_ != Kind::Boolean)
        wrongKind();
    return p_.boolean_;
}

rt::Decimal Value::number() const
{
    if (kind_ != Kind::Number)
        wrongKind();
    return rt::Decimal::fromParts(negative_, (rt::Decimal::Magnitude(aux_) << 64) | p_.low_, offset_);
}

std::u16string_view Value::text() const
{
    if (kind_ != Kind::Text)
        wrongKind();
    // The view is not NUL-terminated.
    return {p_.text_, aux_};
}

rt::DateTime Value::date() const
{
    if (kind_ != Kind::Date)
        wrongKind();
    return rt::DateTime(p_.date_);
}

Object &Value::object() const
{
    if (kind_ != Kind::Object)
        wrongKind();
    return *p_.object_;
}

Array &Value::array() const
{
    if (kind_ != Kind::Array)
        wrongKind();
    return *p_.array_;
}

Value Value::null()
{
    Value v;
    v.kind_ = Kind::Null;
    return v;
}

Value Value::nothing()
{
    Value v;
    v.kind_ = Kind::Nothing;
    return v;
}

TextArena::~TextArena()
{
    if (block_)
        block_->release();
}

Value TextArena::text(std::u16string_view units)
{
    // OwnBlockFrom is 2048 units; a text of that size or more takes a block of its own through the
    // u16string constructor.
    if (units.size() >= OwnBlockFrom)
        return Value(std::u16string(units));
    // Example: a block of 512 units with 500 used and a 20-unit text gives a new block of 1024
    // units. The old block's tail is abandoned, and the old block survives while its texts hold
    // counts.
    if (!block_ || used_ + units.size() > block_->capacity) {
        // Doubling, and at least the text's size (which is below BlockUnits).
        std::size_t capacity = block_ ? std::size_t(block_->capacity) * 2 : FirstBlockUnits;
        while (capacity < units.size())
            capacity *= 2;
        // The cap never drops below the text's size, which is under 2048 here.
        capacity = std::min(capacity, BlockUnits);
        if (block_)
            block_->release();
        block_ = Value::textBlock(capacity);
        used_ = 0;
    }
    std::copy(units.begin(), units.end(), Value::units(block_) + used_);
    // The count for the value made next; the arena keeps its own until it moves on.
    block_->refs.fetch_add(1, std::memory_order_relaxed);
    Value v(block_, used_, units.size());
    used_ += units.size();
    return v;
}

std::size_t Object::find(const std::u16string &key) const
{
    // Without an index, keys are scanned in insertion order.
    if (!index_) {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (members_[i].first.text() == key)
                return i;
        }
        return NotFound;
    }
    const std::vector<std::uint32_t> &index = *index_;
    const std::size_t mask = index.size() - 1;
    // The slot count is a power of two (64, then doubled), so the mask wraps. Because the index is
    // at most half full, a free slot (0) always ends the probe.
    for (std::size_t slot = std::hash<std::u16string>{}(key)&mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = index[slot];
        if (entry == 0)
            return NotFound;
        if (members_[entry - 1].first.text() == key)
            return entry - 1;
    }
}

void Object::indexMember(std::size_t position)
{
    std::vector<std::uint32_t> &index = *index_;
    const std::size_t mask = index.size() - 1;
    std::size_t slot = std::hash<std::u16string>{}(members_[position].first.text()) & mask;
    // Linear probing to the next free slot; the half-full rule guarantees one exists.
    while (index[slot] != 0)
        slot = (slot + 1) & mask;
    index[slot] = static_cast<std::uint32_t>(position + 1);
}

void Object::rebuildIndex(std::size_t slots)
{
    if (!index_)
        index_ = std::make_unique<std::vector<std::uint32_t>>();
    index_->assign(slots, 0);
    for (std::size_t i = 0; i < members_.size(); ++i)
        indexMember(i);
}

void Object::add(std::u16string &&key, Value value)
{
    if (exists(key))
        throw rt::Error::runtime(rt::errnum::DuplicateKey);
    append(Key(std::move(key)), std::move(value));
}

void Object::add(const Key &key, Value value)
{
    if (exists(key.text()))
        throw rt::Error::runtime(rt::errnum::DuplicateKey);
    append(key, std::move(value));
}

void Object::append(Key key, Value value)
{
    members_.emplace_back(std::move(key), std::move(value));
    // The index stays at most half full, so that a probe ends soon.
    if (index_ && members_.size() * 2 <= index_->size())
        indexMember(members_.size() - 1);
    else if (members_.size() >= IndexFrom)
        rebuildIndex(std::max<std::size_t>(64, index_ ? index_->size() * 2 : 0));
}

Value &Object::item(const std::u16string &key)
{
    const std::size_t found = find(key);
    if (found != NotFound)
        return members_[found].second;
    // add searches again before appending; the new member is the last one.
    add(key, Value());
    return members_.back().second;
}

namespace {

// Pool blocks grow from 1 KB to 64 KB by doubling; a container of more than
// 4 KB takes an allocation of its own.
constexpr std::size_t FirstPoolBytes = 1024;
constexpr std::size_t PoolBytes = 65536;
constexpr std::size_t OwnAllocationFrom = 4096;

void *containerMemory(std::size_t bytes, ContainerPool *pool, SharedBlock *&block)
{
    // Null marks an allocation of its own, which freeContainer gives to operator delete.
    block = nullptr;
    return pool ? pool->allocate(bytes, block) : ::operator new(bytes);
}

void freeContainer(void *memory, SharedBlock *block)
{
    if (block)
        block->release();
    else
        ::operator delete(memory);
}

} // namespace

ContainerPool::~ContainerPool()
{
    if (block_)
        block_->release();
}

void *ContainerPool::allocate(std::size_t bytes, SharedBlock *&block)
{
    // Each container starts where a pointer may.
    constexpr std::size_t Alignment = alignof(void *);
    // Rounds up to the pointer alignment; with 8 it turns 36 into 40.
    bytes = (bytes + Alignment - 1) & ~(Alignment - 1);
    // OwnAllocationFrom is 4096, so anything pooled fits the first 1024-byte block grown by
    // doubling.
    if (bytes > OwnAllocationFrom) {
        block = nullptr;
        return ::operator new(bytes);
    }
    if (!block_ || used_ + bytes > block_->capacity) {
        // Doubling, and at least the container's size (which is below PoolBytes).
        std::size_t capacity = block_ ? std::size_t(block_->capacity) * 2 : FirstPoolBytes;
        while (capacity < bytes)
            capacity *= 2;
        capacity = std::min(capacity, PoolBytes);
        if (block_)
            block_->release();
        // Bytes and capacity coincide here, since a pool counts in bytes.
        block_ = SharedBlock::make(capacity, capacity);
        used_ = 0;
    }
    void *memory = static_cast<unsigned char *>(block_->data()) + used_;
    used_ += bytes;
    block_->refs.fetch_add(1, std::memory_order_relaxed);
    block = block_;
    return memory;
}

std::unique_ptr<Object> Object::withRoomFor(std::size_t members, ContainerPool *pool)
{
    SharedBlock *block;
    void *memory = containerMemory(sizeof(Object) + members * sizeof(Member), pool, block);
    // The unique_ptr's delete reaches the destroying delete, which knows whether the memory is
    // pooled.
    std::unique_ptr<Object> object(::new (memory) Object());
    object->block_ = block;
    object->members_.placeAt(reinterpret_cast<Member *>(object.get() + 1), members);
    return object;
}

void Object::operator delete(Object *object, std::destroying_delete_t)
{
    // block_ is read before the destructor ends the object's lifetime.
    SharedBlock *block = object->block_;
    object->~Object();
    freeContainer(object, block);
}

std::unique_ptr<Array> Array::withRoomFor(std::size_t items, ContainerPool *pool)
{
    SharedBlock *block;
    void *memory = containerMemory(sizeof(Array) + items * sizeof(Value), pool, block);
    std::unique_ptr<Array> array(::new (memory) Array());
    array->block_ = block;
    array->items_.placeAt(reinterpret_cast<Value *>(array.get() + 1), items);
    return array;
}

void Array::operator delete(Array *array, std::destroying_delete_t)
{
    SharedBlock *block = array->block_;
    array->~Array();
    freeContainer(array, block);
}

void Object::takeFrom(Object &from)
{
    // Reserving first moves the members in with at most one reallocation; if the room this object
    // was made with suffices, they stay in it.
    members_.reserve(members_.size() + from.members_.size());
    for (auto &m : from.members_)
        members_.emplace_back(std::move(m));
    // Destroys the moved-from members; the Run keeps its buffer, so `from` keeps its capacity.
    from.members_.clear();
    from.index_.reset();
    if (members_.size() < IndexFrom) {
        index_.reset();
        return;
    }
    // The smallest power of two from 64 that is at least twice the members, e.g. 256 for 100
    // members.
    std::size_t slots = 64;
    while (slots < members_.size() * 2)
        slots *= 2;
    rebuildIndex(slots);
}

void Array::takeFrom(Array &from)
{
    items_.reserve(items_.size() + from.items_.size());
    for (Value &v : from.items_)
        items_.emplace_back(std::move(v));
    from.items_.clear();
}

const std::u16string &Object::keyAt(std::int32_t position) const
{
    // Positions run from 1 to count(); 0 and negative positions are refused.
    if (position < 1 || position > count())
        throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
    return members_[static_cast<std::size_t>(position - 1)].first.text();
}

Value &Object::valueAt(std::int32_t position)
{
    if (position < 1 || position > count())
        throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
    return members_[static_cast<std::size_t>(position - 1)].second;
}

Value &Array::item(std::int32_t position)
{
    if (position < 1 || position > count())
        throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
    return items_[static_cast<std::size_t>(position - 1)];
}

} // namespace json
