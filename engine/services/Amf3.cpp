#include "engine/services/Amf3.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace amf3 {

namespace {

enum Marker : uint8_t {
    kUndefined = 0x00,
    kNull = 0x01,
    kFalse = 0x02,
    kTrue = 0x03,
    kInteger = 0x04,
    kDouble = 0x05,
    kString = 0x06,
    kXmlDoc = 0x07,
    kDate = 0x08,
    kArray = 0x09,
    kObject = 0x0A,
    kXml = 0x0B,
    kByteArray = 0x0C,
    kVectorInt = 0x0D,
    kVectorUint = 0x0E,
    kVectorDouble = 0x0F,
    kVectorObject = 0x10,
    kDictionary = 0x11,
};

constexpr int64_t kIntMin = -(int64_t(1) << 28);
constexpr int64_t kIntMax = (int64_t(1) << 28) - 1;

// ---------------- Encoder ----------------

class Encoder {
public:
    explicit Encoder(std::string& out) : out_(out) {}

    void value(const Value& v) {
        switch (v.type()) {
            case Value::value_t::null:
            case Value::value_t::discarded: out_.push_back(char(kNull)); break;
            case Value::value_t::boolean: out_.push_back(char(v.get<bool>() ? kTrue : kFalse)); break;
            case Value::value_t::number_integer: integer(v.get<int64_t>()); break;
            case Value::value_t::number_unsigned: {
                uint64_t u = v.get<uint64_t>();
                if (u <= uint64_t(kIntMax)) {
                    integer(int64_t(u));
                } else {
                    dbl(double(u));
                }
                break;
            }
            case Value::value_t::number_float: dbl(v.get<double>()); break;
            case Value::value_t::string:
                out_.push_back(char(kString));
                str(v.get_ref<const Value::string_t&>());
                break;
            case Value::value_t::array: {
                const auto& a = v.get_ref<const Value::array_t&>();
                out_.push_back(char(kArray));
                u29((uint32_t(a.size()) << 1) | 1);
                out_.push_back(0x01);  // no associative part
                for (const auto& e : a) value(e);
                break;
            }
            case Value::value_t::object: {
                const auto& o = v.get_ref<const Value::object_t&>();
                out_.push_back(char(kObject));
                out_.push_back(0x0B);  // inline traits, dynamic, no sealed members
                out_.push_back(0x01);  // anonymous class
                for (const auto& [k, e] : o) {
                    if (k.empty()) continue;  // "" ends the dynamic members; cannot be sent
                    str(k);
                    value(e);
                }
                out_.push_back(0x01);
                break;
            }
            case Value::value_t::binary: {
                const auto& b = v.get_binary();
                out_.push_back(char(kByteArray));
                u29((uint32_t(b.size()) << 1) | 1);
                out_.append(reinterpret_cast<const char*>(b.data()), b.size());
                break;
            }
        }
    }

private:
    void integer(int64_t i) {
        if (i >= kIntMin && i <= kIntMax) {
            out_.push_back(char(kInteger));
            u29(uint32_t(i) & 0x1FFFFFFF);
        } else {
            dbl(double(i));
        }
    }
    void dbl(double d) {
        out_.push_back(char(kDouble));
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        char b[8];
        for (int i = 0; i < 8; ++i) b[i] = char(bits >> (56 - 8 * i));
        out_.append(b, 8);
    }
    void u29(uint32_t v) {
        if (v < 0x80) {
            out_.push_back(char(v));
        } else if (v < 0x4000) {
            out_.push_back(char((v >> 7) | 0x80));
            out_.push_back(char(v & 0x7F));
        } else if (v < 0x200000) {
            out_.push_back(char((v >> 14) | 0x80));
            out_.push_back(char(((v >> 7) & 0x7F) | 0x80));
            out_.push_back(char(v & 0x7F));
        } else {
            out_.push_back(char((v >> 22) | 0x80));
            out_.push_back(char(((v >> 15) & 0x7F) | 0x80));
            out_.push_back(char(((v >> 8) & 0x7F) | 0x80));
            out_.push_back(char(v & 0xFF));
        }
    }
    // String with the reference table ("" is always sent inline).
    void str(const std::string& s) {
        if (s.empty()) {
            out_.push_back(0x01);
            return;
        }
        auto it = refs_.find(s);
        if (it != refs_.end()) {
            u29(it->second << 1);
            return;
        }
        if (refs_.size() < 0x0FFFFFFF) refs_.emplace(s, uint32_t(refs_.size()));
        u29((uint32_t(s.size()) << 1) | 1);
        out_.append(s);
    }

    std::string& out_;
    std::unordered_map<std::string, uint32_t> refs_;
};

// ---------------- Decoder ----------------

struct Fail {};

struct Traits {
    std::string_view className;
    bool dynamic = false;
    bool externalizable = false;
    std::vector<std::string_view> sealed;
    // Sealed members come in the class's order, the same for every object of
    // these traits: the positions that sort them are worked out once.
    enum Shape : uint8_t { kUnknown, kInOrder, kPermuted, kIrregular } shape = kUnknown;
    std::vector<uint32_t> order;  // sealed members by name, when kPermuted
    std::vector<uint32_t> rank;   // and the sorted place of each
};

// Positions 0..n-1 ordered by the key at each, stably. Insertion sort is quick
// for the sizes objects have.
template <class KeyAt>
void sortPositions(std::vector<uint32_t>& order, size_t n, KeyAt keyAt) {
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = uint32_t(i);
    auto before = [&](uint32_t x, uint32_t y) { return KeyLess::cmp(keyAt(x), keyAt(y)) < 0; };
    if (n > 32) {
        std::stable_sort(order.begin(), order.end(), before);
        return;
    }
    for (size_t i = 1; i < n; ++i) {
        const uint32_t v = order[i];
        size_t j = i;
        for (; j > 0 && before(v, order[j - 1]); --j) order[j] = order[j - 1];
        order[j] = v;
    }
}

// An entry of the object reference table. The container lives on the heap behind
// the Value that owns it, so its address is stable while the tree is built.
struct ObjRef {
    enum Kind : uint8_t { kObj, kArr, kBin, kNum, kStr } kind = kObj;
    bool complete = false;
    void* ptr = nullptr;
    double num = 0;
    std::string_view text;
    size_t nodes = 0;  // values built for it (the cost of copying it)
    size_t bytes = 0;  // text and binary bytes in it
};

// The member order of the last unsorted object with only dynamic members at a
// depth. The rows of a list come with their keys in one order (the order the
// sender added them), so the next row at that depth is placed without sorting.
// The same messages come again and again, so a shape outlives its decode: its
// names are kept as texts and stand in for the keys until the new input's are seen.
struct Shape {
    bool known = false;                  // order and rank place these keys
    uint64_t decode = 0;                 // the decode whose input (or names) keys views
    std::vector<std::string> names;      // the keys' texts, for later decodes
    std::vector<std::string_view> keys;  // in the order they came
    std::vector<uint32_t> order;         // positions of the keys, by key
    std::vector<uint32_t> rank;          // sorted place of each position
};

// Reference tables, kept between decodes so their storage is reused (per thread).
struct Tables {
    std::vector<std::string_view> strings;
    std::deque<Traits> traits;  // stable addresses while members decode
    std::vector<ObjRef> objects;
    std::vector<Value> graveyard;
    std::array<Shape, kMaxDepth + 1> shapes;
    uint64_t decodes = 1;  // shapes of earlier decodes are void
    bool busy = false;
    void clear() {
        strings.clear();
        traits.clear();
        objects.clear();
        graveyard.clear();
        ++decodes;
    }
};

class Decoder {
public:
    Decoder(std::string_view in, Tables& t)
        : p_(reinterpret_cast<const uint8_t*>(in.data())),
          begin_(p_),
          end_(p_ + in.size()),
          strings_(t.strings),
          traits_(t.traits),
          objects_(t.objects),
          graveyard_(t.graveyard),
          shapes_(t.shapes),
          decode_(t.decodes),
          maxNodes_(std::min(kMaxNodes, 1024 + 8 * in.size())),
          maxBytes_(std::min(kMaxBytes, (size_t(1) << 20) + 16 * in.size())) {}

    bool run(Value& out) {
        try {
            value(out, 0);
            return true;
        } catch (const Fail&) {
            return false;
        }
    }
    const std::string& error() const { return error_; }

private:
    // Out of line and cold, so the hot paths need not keep room for it.
    [[noreturn, gnu::noinline, gnu::cold]] void fail(const char* what) {
        error_ = std::string(what) + " at byte " + std::to_string(p_ - begin_);
        throw Fail{};
    }
    size_t left() const { return size_t(end_ - p_); }
    uint8_t byte() {
        if (p_ >= end_) fail("truncated input");
        return *p_++;
    }
    // Text and binary bytes materialised; references copy them, so they are
    // budgeted like the values.
    void charge(size_t n) {
        bytes_ += n;
        if (bytes_ > maxBytes_) fail("too much data");
    }
    void node(size_t n = 1) {
        nodes_ += n;
        if (nodes_ > maxNodes_) fail("too many values");
    }
    [[gnu::always_inline]] uint32_t u29() {
        if (p_ < end_ && *p_ < 0x80) return *p_++;  // the usual one-byte form
        if (left() >= 4) {
            // Room for the longest form: no bounds check per byte.
            uint32_t v = *p_++ & 0x7F;
            for (int i = 0; i < 2; ++i) {
                const uint8_t b = *p_++;
                if (!(b & 0x80)) return (v << 7) | b;
                v = (v << 7) | (b & 0x7F);
            }
            return (v << 8) | *p_++;
        }
        uint32_t v = 0;
        for (int i = 0; i < 3; ++i) {
            uint8_t b = byte();
            if (!(b & 0x80)) return (v << 7) | b;
            v = (v << 7) | (b & 0x7F);
        }
        return (v << 8) | byte();
    }
    double readDouble() {
        if (left() < 8) fail("truncated double");
        uint64_t bits;
        std::memcpy(&bits, p_, 8);
        if constexpr (std::endian::native == std::endian::little) bits = __builtin_bswap64(bits);
        p_ += 8;
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    std::string_view bytesView(uint32_t len) {
        if (len > left()) fail("length beyond the input");
        std::string_view s(reinterpret_cast<const char*>(p_), len);
        p_ += len;
        return s;
    }
    [[gnu::always_inline]] std::string_view str() {
        if (p_ < end_ && !(*p_ & 0x81)) {  // a one-byte reference: most member names
            const uint32_t idx = *p_ >> 1;
            if (idx >= strings_.size()) fail("bad string reference");
            ++p_;
            return strings_[idx];
        }
        return strRest();
    }
    [[gnu::noinline]] std::string_view strRest() {
        uint32_t h = u29();
        if (!(h & 1)) {
            uint32_t idx = h >> 1;
            if (idx >= strings_.size()) fail("bad string reference");
            return strings_[idx];
        }
        std::string_view s = bytesView(h >> 1);
        if (!s.empty()) strings_.push_back(s);
        return s;
    }
    void depthCheck(int depth) {
        if (depth >= kMaxDepth) fail("nesting too deep");
    }
    // An object's members are decoded into a vector of their own and handed to the
    // object when it ends: one allocation per object when the size is guessed
    // right. Objects at one depth usually share a shape (the rows of a list), so
    // the last size seen there is the guess.
    using Members = Value::object_t::Storage;
    Members startMembers(int depth, size_t known = 0) {
        Members m;
        const size_t guess = std::max<size_t>(known, sizeAt_[size_t(depth)]);
        if (guess) m.reserve(std::min<size_t>(guess, left() + known));
        return m;
    }
    // Nothing else touches this object's members while one of them decodes, so
    // each is decoded in place.
    void member(Members& m, std::string_view key, int depth) {
        charge(key.size());
        item(
            [&](auto&& v) -> Value& {
                return m
                    .emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                  std::forward_as_tuple(std::forward<decltype(v)>(v)))
                    .second;
            },
            depth);
    }
    // Items of an array, decoded in place for the same reason.
    void element(Value::array_t& arr, int depth) {
        item([&](auto&& v) -> Value& { return arr.emplace_back(std::forward<decltype(v)>(v)); }, depth);
    }
    void shapeOf(Traits& t) {
        const auto& names = t.sealed;
        sortPositions(order_, names.size(), [&](uint32_t i) { return names[i]; });
        bool inOrder = true;
        for (size_t i = 0; i < order_.size(); ++i) {
            if (order_[i] != i) inOrder = false;
            if (i > 0 && names[order_[i]] == names[order_[i - 1]]) {
                t.shape = Traits::kIrregular;  // a name twice: the general path sorts it out
                return;
            }
        }
        t.shape = inOrder ? Traits::kInOrder : Traits::kPermuted;
        if (inOrder) return;
        t.order = order_;
        t.rank.resize(order_.size());
        for (size_t i = 0; i < order_.size(); ++i) t.rank[order_[i]] = uint32_t(i);
    }
    static bool sorted(const Members& m) {
        for (size_t i = 1; i < m.size(); ++i) {
            if (KeyLess::cmp(m[i - 1].first, m[i].first) >= 0) return false;
        }
        return true;
    }
    // Hands the members to the object in the order order_ gives. A key may come
    // twice: the last wins, and the displaced value is kept alive because a
    // reference may point into it.
    void adoptInOrder(Value::object_t& obj, Members& m) {
        // Positions are sorted, not members: they are cheaper to move.
        const size_t n = m.size();
        Members out;
        out.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            auto& cur = m[order_[i]];
            if (i + 1 < n && m[order_[i + 1]].first == cur.first) {
                graveyard_.push_back(std::move(cur.second));
            } else {
                out.push_back(std::move(cur));
            }
        }
        obj.adoptSorted(std::move(out));
    }
    // Keys usually come in order (our own encoder sends them sorted).
    void finish(Value::object_t& obj, Members&& m, int depth) {
        sizeAt_[size_t(depth)] = uint32_t(m.size());
        if (sorted(m)) {
            obj.adoptSorted(std::move(m));
            return;
        }
        sortPositions(order_, m.size(), [&](uint32_t i) -> std::string_view { return m[i].first; });
        adoptInOrder(obj, m);
    }
    static bool same(std::string_view a, std::string_view b) {
        return a.size() == b.size() && (a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size()) == 0);
    }
    // Members of an object with no sealed ones. When the keys come as those of the
    // last object at this depth did, each member goes straight to its sorted place.
    void dynamicMembers(Value::object_t& obj, int depth) {
        Shape& shape = shapes_[size_t(depth)];
        std::string_view key = str();
        if (shape.known && shape.decode != decode_) {
            for (size_t i = 0; i < shape.names.size(); ++i) shape.keys[i] = shape.names[i];
            shape.decode = decode_;
        }
        Members m;
        size_t w = 0;
        if (shape.known && !key.empty() && same(key, shape.keys[0])) {
            const size_t n = shape.keys.size();
            m.reserve(n);
            for (uint32_t i : shape.order) {
                m.emplace_back(std::piecewise_construct, std::forward_as_tuple(shape.keys[i]), std::forward_as_tuple());
            }
            for (; w < n && !key.empty() && same(key, shape.keys[w]); ++w) {
                charge(key.size());
                Value& slot = m[shape.rank[w]].second;
                item(
                    [&](auto&& v) -> Value& {
                        std::destroy_at(&slot);  // a null: nothing to free
                        return *std::construct_at(&slot, std::forward<decltype(v)>(v));
                    },
                    depth + 1);
                shape.keys[w] = key;  // later rows name it by the same reference
                key = str();
            }
            if (w == n && key.empty()) {
                sizeAt_[size_t(depth)] = uint32_t(n);
                obj.adoptSorted(std::move(m));
                return;
            }
            // Another shape: the members so far go back in the order they came.
            Members came = startMembers(depth, n);
            for (size_t i = 0; i < w; ++i) came.push_back(std::move(m[shape.rank[i]]));
            m = std::move(came);
        } else {
            m = startMembers(depth);
        }
        shape.known = false;
        shape.decode = decode_;
        shape.keys.resize(w);
        for (; !key.empty(); key = str()) {
            shape.keys.push_back(key);
            member(m, key, depth + 1);
        }
        sizeAt_[size_t(depth)] = uint32_t(m.size());
        if (sorted(m)) {
            obj.adoptSorted(std::move(m));
            return;
        }
        const auto& keys = shape.keys;
        sortPositions(order_, keys.size(), [&](uint32_t i) { return keys[i]; });
        bool twice = false;
        for (size_t i = 1; i < order_.size() && !twice; ++i) twice = keys[order_[i]] == keys[order_[i - 1]];
        if (!twice) {
            shape.known = true;
            shape.names.assign(keys.begin(), keys.end());
            shape.order = order_;
            shape.rank.resize(order_.size());
            for (size_t i = 0; i < order_.size(); ++i) shape.rank[order_[i]] = uint32_t(i);
        }
        adoptInOrder(obj, m);
    }

    // Reference to an entry of the object table: copies the finished value.
    bool objectRef(uint32_t h, Value& out) {
        if (h & 1) return false;
        uint32_t idx = h >> 1;
        if (idx >= objects_.size()) fail("bad object reference");
        const ObjRef& r = objects_[idx];
        if (!r.complete) fail("cyclic reference");
        node(r.nodes);
        charge(r.bytes);
        switch (r.kind) {
            case ObjRef::kObj: out = *static_cast<const Value::object_t*>(r.ptr); break;
            case ObjRef::kArr: out = *static_cast<const Value::array_t*>(r.ptr); break;
            case ObjRef::kBin: out = Value::binary(*static_cast<const Value::binary_t*>(r.ptr)); break;
            case ObjRef::kNum: out = r.num; break;
            case ObjRef::kStr: out = std::string(r.text); break;
        }
        return true;
    }
    // Built in place: a copy of a local here stalled on its own half-written stores.
    size_t beginRef(ObjRef::Kind kind) {
        ObjRef& r = objects_.emplace_back();
        r.kind = kind;
        r.nodes = nodes_;
        r.bytes = bytes_;
        return objects_.size() - 1;
    }
    void endRef(size_t idx, void* ptr) {
        ObjRef& r = objects_[idx];
        r.ptr = ptr;
        r.complete = true;
        r.nodes = nodes_ - r.nodes + 1;
        r.bytes = bytes_ - r.bytes;
    }

    // Members and items: the common scalars are built in place from what put is
    // given (no temporary value to move and destroy); the rest through value()
    // into the null value put makes.
    template <class Put>
    inline void item(Put&& put, int depth) {
        if (p_ < end_) {
            switch (*p_) {
                case kUndefined:
                case kNull:
                    node();
                    ++p_;
                    put(nullptr);
                    return;
                case kFalse:
                    node();
                    ++p_;
                    put(false);
                    return;
                case kTrue:
                    node();
                    ++p_;
                    put(true);
                    return;
                case kInteger: {
                    node();
                    ++p_;
                    uint32_t v = u29();
                    put(int64_t((v & 0x10000000) ? int32_t(v | 0xE0000000u) : int32_t(v)));
                    return;
                }
                case kDouble:
                    node();
                    ++p_;
                    put(readDouble());
                    return;
                case kString: {
                    node();
                    ++p_;
                    std::string_view t = str();
                    charge(t.size());
                    put(t);
                    return;
                }
                default: break;
            }
        }
        value(put(nullptr), depth);
    }

    void value(Value& out, int depth) {
        node();
        uint8_t m = byte();
        switch (m) {
            case kUndefined:
            case kNull: out = nullptr; return;
            case kFalse: out = false; return;
            case kTrue: out = true; return;
            case kInteger: {
                uint32_t v = u29();
                int32_t i = (v & 0x10000000) ? int32_t(v | 0xE0000000u) : int32_t(v);
                out = int64_t(i);
                return;
            }
            case kDouble: out = readDouble(); return;
            case kString:
            case kXml:
            case kXmlDoc: {
                if (m == kString) {
                    std::string_view t = str();
                    charge(t.size());
                    out = std::string(t);
                    return;
                }
                uint32_t h = u29();
                if (objectRef(h, out)) return;
                size_t idx = beginRef(ObjRef::kStr);
                std::string_view s = bytesView(h >> 1);
                charge(s.size());
                objects_[idx].text = s;
                endRef(idx, nullptr);
                out = std::string(s);
                return;
            }
            case kDate: {
                uint32_t h = u29();
                if (objectRef(h, out)) return;
                size_t idx = beginRef(ObjRef::kNum);
                double ms = readDouble();
                objects_[idx].num = ms;
                endRef(idx, nullptr);
                out = ms;
                return;
            }
            case kArray: array(out, depth); return;
            case kObject: object(out, depth); return;
            case kByteArray: {
                uint32_t h = u29();
                if (objectRef(h, out)) return;
                size_t idx = beginRef(ObjRef::kBin);
                std::string_view b = bytesView(h >> 1);
                charge(b.size());
                out = Value::binary(Value::binary_t::container_type(b.begin(), b.end()));
                endRef(idx, &out.get_binary());
                return;
            }
            case kVectorInt:
            case kVectorUint:
            case kVectorDouble:
            case kVectorObject: vector(m, out, depth); return;
            case kDictionary: dictionary(out, depth); return;
            default: fail("unknown marker");
        }
    }

    void array(Value& out, int depth) {
        uint32_t h = u29();
        if (objectRef(h, out)) return;
        depthCheck(depth);
        uint32_t count = h >> 1;
        if (count > left()) fail("array length beyond the input");
        size_t idx = beginRef(ObjRef::kArr);
        std::string_view key = str();
        if (key.empty()) {
            out = Value(Value::value_t::array);
            auto& arr = out.get_ref<Value::array_t&>();
            arr.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                element(arr, depth + 1);
            }
            endRef(idx, &arr);
            return;
        }
        // Associative part first, then the dense items under their index text.
        out = Value(Value::value_t::object);
        objects_[idx].kind = ObjRef::kObj;
        auto& obj = out.get_ref<Value::object_t&>();
        Members m = startMembers(depth, count);
        while (!key.empty()) {
            member(m, key, depth + 1);
            key = str();
        }
        for (uint32_t i = 0; i < count; ++i) {
            member(m, std::to_string(i), depth + 1);
        }
        finish(obj, std::move(m), depth);
        endRef(idx, &obj);
    }

    void object(Value& out, int depth) {
        uint32_t h = u29();
        if (objectRef(h, out)) return;
        depthCheck(depth);
        Traits* traits;
        if ((h & 3) == 1) {
            uint32_t t = h >> 2;
            if (t >= traits_.size()) fail("bad traits reference");
            traits = &traits_[t];
        } else if ((h & 7) == 7) {
            Traits tr;
            tr.externalizable = true;
            tr.className = str();
            traits_.push_back(std::move(tr));
            traits = &traits_.back();
        } else {
            Traits tr;
            tr.dynamic = (h & 8) != 0;
            uint32_t sealed = h >> 4;
            tr.className = str();
            if (sealed > left()) fail("member count beyond the input");
            tr.sealed.reserve(sealed);
            for (uint32_t i = 0; i < sealed; ++i) tr.sealed.push_back(str());
            traits_.push_back(std::move(tr));
            traits = &traits_.back();
        }
        const bool dynamic = traits->dynamic;
        const bool external = traits->externalizable;
        const std::string_view className = traits->className;
        const std::vector<std::string_view>& sealed = traits->sealed;

        size_t idx = beginRef(ObjRef::kObj);
        if (external) {
            // The usual wrappers carry one value (the list or the object).
            if (className == "flex.messaging.io.ArrayCollection" || className == "flex.messaging.io.ObjectProxy") {
                value(out, depth + 1);
                if (out.is_array()) {
                    objects_[idx].kind = ObjRef::kArr;
                    endRef(idx, &out.get_ref<Value::array_t&>());
                } else if (out.is_object()) {
                    endRef(idx, &out.get_ref<Value::object_t&>());
                }
                return;
            }
            fail("externalizable class not supported");
        }
        out = Value(Value::value_t::object);
        auto& obj = out.get_ref<Value::object_t&>();
        if (dynamic && sealed.empty()) {
            dynamicMembers(obj, depth);
            endRef(idx, &obj);
            return;
        }
        Members m = startMembers(depth, sealed.size());
        if (traits->shape == Traits::kUnknown) shapeOf(*traits);
        if (traits->shape == Traits::kPermuted) {
            // Each sealed member goes straight to its sorted place.
            for (uint32_t i : traits->order) {
                m.emplace_back(std::piecewise_construct, std::forward_as_tuple(sealed[i]), std::forward_as_tuple());
            }
            for (size_t w = 0; w < sealed.size(); ++w) {
                charge(sealed[w].size());
                Value& slot = m[traits->rank[w]].second;
                item(
                    [&](auto&& v) -> Value& {
                        slot = Value(std::forward<decltype(v)>(v));
                        return slot;
                    },
                    depth + 1);
            }
        } else {
            for (std::string_view name : sealed) member(m, name, depth + 1);
        }
        if (dynamic) {
            for (std::string_view key = str(); !key.empty(); key = str()) member(m, key, depth + 1);
        }
        finish(obj, std::move(m), depth);
        endRef(idx, &obj);
    }

    void vector(uint8_t m, Value& out, int depth) {
        uint32_t h = u29();
        if (objectRef(h, out)) return;
        depthCheck(depth);
        uint32_t count = h >> 1;
        byte();  // fixed-length flag
        size_t idx = beginRef(ObjRef::kArr);
        out = Value(Value::value_t::array);
        auto& arr = out.get_ref<Value::array_t&>();
        if (m == kVectorObject) {
            str();  // element type name
            if (count > left()) fail("vector length beyond the input");
            arr.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                element(arr, depth + 1);
            }
        } else {
            size_t width = m == kVectorDouble ? 8 : 4;
            if (uint64_t(count) * width > left()) fail("vector length beyond the input");
            node(count);
            arr.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                if (m == kVectorDouble) {
                    arr.emplace_back(readDouble());
                } else {
                    uint32_t v = (uint32_t(p_[0]) << 24) | (uint32_t(p_[1]) << 16) | (uint32_t(p_[2]) << 8) | p_[3];
                    p_ += 4;
                    if (m == kVectorInt) arr.emplace_back(int64_t(int32_t(v)));
                    else arr.emplace_back(int64_t(v));
                }
            }
        }
        endRef(idx, &arr);
    }

    void dictionary(Value& out, int depth) {
        uint32_t h = u29();
        if (objectRef(h, out)) return;
        depthCheck(depth);
        uint32_t count = h >> 1;
        byte();  // weak keys flag
        if (count > left()) fail("dictionary length beyond the input");
        size_t idx = beginRef(ObjRef::kObj);
        out = Value(Value::value_t::object);
        auto& obj = out.get_ref<Value::object_t&>();
        Members m = startMembers(depth, count);
        for (uint32_t i = 0; i < count; ++i) {
            Value k;
            value(k, depth + 1);
            Value v;
            value(v, depth + 1);
            std::string key;
            if (k.is_string()) key = k.get<std::string>();
            else if (k.is_number()) key = val::idKey(k);
            else key = k.dump(-1, ' ', false, Value::error_handler_t::replace);
            charge(key.size());
            m.emplace_back(std::move(key), std::move(v));
            // A key that is an object stays alive: a later reference may copy it.
            if (k.is_structured() || k.is_binary()) graveyard_.push_back(std::move(k));
        }
        finish(obj, std::move(m), depth);
        endRef(idx, &obj);
    }

    const uint8_t* p_;
    const uint8_t* begin_;
    const uint8_t* end_;
    size_t nodes_ = 0;
    std::string error_;
    std::vector<std::string_view>& strings_;
    std::deque<Traits>& traits_;
    std::vector<ObjRef>& objects_;
    std::vector<Value>& graveyard_;
    std::array<Shape, kMaxDepth + 1>& shapes_;
    const uint64_t decode_;
    std::array<uint32_t, kMaxDepth + 1> sizeAt_{};
    std::vector<uint32_t> order_;  // scratch of finish() and shapeOf()
    const size_t maxNodes_;
    const size_t maxBytes_;
    size_t bytes_ = 0;
};

}  // namespace

void encodeTo(std::string& out, const Value& v) {
    Encoder e(out);
    e.value(v);
}

std::string encode(const Value& v) {
    std::string out;
    out.reserve(256);
    encodeTo(out, v);
    return out;
}

Amf3Result decode(std::string_view bytes) {
    Amf3Result r;
    if (bytes.empty()) {
        r.ok = true;
        return r;
    }
    // One set per thread: the socket threads decode while the main thread does.
    thread_local Tables mine;
    std::optional<Tables> local;
    Tables& tables = mine.busy ? local.emplace() : mine;  // re-entry gets its own
    tables.clear();
    tables.busy = true;
    // Released however the decode ends (an allocation failure escapes run()).
    struct Release {
        Tables& t;
        ~Release() {
            t.clear();
            if (t.graveyard.capacity() > 1024) t.graveyard.shrink_to_fit();
            t.busy = false;
        }
    };
    Value v;
    bool ok;
    std::string error;
    {
        Release release{tables};
        Decoder d(bytes, tables);
        ok = d.run(v);
        if (!ok) error = d.error();
    }
    if (ok) {
        r.ok = true;
        r.value = std::move(v);
    } else {
        r.error = std::move(error);
        log("AMF3 decode failed: ", r.error, " (", bytes.size(), " bytes)");
    }
    return r;
}

}  // namespace amf3
}  // namespace engine
