#pragma once
// The object container behind engine::Value: members kept in one vector sorted by
// key. Iteration order, equality and ordering are those of a std::map keyed by
// text, so dumps and comparisons read the same; lookups are a binary search and
// building an object costs one allocation instead of one tree node per member.
//
// Unlike a tree, inserting or erasing a member moves the others: a reference,
// pointer or iterator to a member of an object is good only until that same
// object gains or loses a member (as with the items of an array). Take the
// references after the inserts, or look the member up again.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Byte-wise order of texts, as std::string::compare orders them, written out
// inline: member keys are short and a library call per comparison dominates.
struct KeyLess {
    using is_transparent = void;
    static int cmp(std::string_view a, std::string_view b) noexcept {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
        const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
        for (size_t i = 0; i < n; ++i) {
            if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
    bool operator()(std::string_view a, std::string_view b) const noexcept { return cmp(a, b) < 0; }
};

// The shape the JSON library asks of an object type: Key is the text type, T the
// value, the comparator given by the library is replaced by KeyLess.
template <class Key, class T, class IgnoredCompare = KeyLess, class Alloc = std::allocator<std::pair<const Key, T>>>
class ValueMap {
public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<Key, T>;
    using allocator_type = typename std::allocator_traits<Alloc>::template rebind_alloc<value_type>;
    using Storage = std::vector<value_type, allocator_type>;
    using size_type = typename Storage::size_type;
    using difference_type = typename Storage::difference_type;
    using reference = value_type&;
    using const_reference = const value_type&;
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;
    using reverse_iterator = typename Storage::reverse_iterator;
    using const_reverse_iterator = typename Storage::const_reverse_iterator;
    using key_compare = KeyLess;

    ValueMap() = default;
    explicit ValueMap(const allocator_type& a) : items_(a) {}
    template <class It>
    ValueMap(It first, It last, const allocator_type& a = allocator_type()) : items_(a) {
        insert(first, last);
    }
    ValueMap(std::initializer_list<value_type> init, const allocator_type& a = allocator_type()) : items_(a) {
        insert(init.begin(), init.end());
    }

    iterator begin() noexcept { return items_.begin(); }
    iterator end() noexcept { return items_.end(); }
    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }
    const_iterator cbegin() const noexcept { return items_.cbegin(); }
    const_iterator cend() const noexcept { return items_.cend(); }
    reverse_iterator rbegin() noexcept { return items_.rbegin(); }
    reverse_iterator rend() noexcept { return items_.rend(); }
    const_reverse_iterator rbegin() const noexcept { return items_.rbegin(); }
    const_reverse_iterator rend() const noexcept { return items_.rend(); }

    bool empty() const noexcept { return items_.empty(); }
    size_type size() const noexcept { return items_.size(); }
    size_type max_size() const noexcept { return items_.max_size(); }
    void clear() noexcept { items_.clear(); }
    void reserve(size_type n) { items_.reserve(n); }
    void swap(ValueMap& o) noexcept { items_.swap(o.items_); }
    allocator_type get_allocator() const { return items_.get_allocator(); }

    iterator lower_bound(std::string_view key) { return std::lower_bound(items_.begin(), items_.end(), key, less); }
    const_iterator lower_bound(std::string_view key) const {
        return std::lower_bound(items_.begin(), items_.end(), key, less);
    }
    iterator find(std::string_view key) {
        auto it = lower_bound(key);
        return it != items_.end() && keyOf(*it) == key ? it : items_.end();
    }
    const_iterator find(std::string_view key) const {
        auto it = lower_bound(key);
        return it != items_.end() && keyOf(*it) == key ? it : items_.end();
    }
    size_type count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
    bool contains(std::string_view key) const { return find(key) != end(); }

    // Adds key with a value made from args unless the key is there; the value of a
    // present key is left as it is. Keys arriving in order go on the end.
    template <class K, class... Args>
    std::pair<iterator, bool> try_emplace(K&& key, Args&&... args) {
        const std::string_view k(key);
        if (items_.empty() || KeyLess::cmp(keyOf(items_.back()), k) < 0) {
            items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                std::forward_as_tuple(std::forward<Args>(args)...));
            return {items_.end() - 1, true};
        }
        auto it = lower_bound(k);
        if (it != items_.end() && keyOf(*it) == k) return {it, false};
        it = items_.emplace(it, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                            std::forward_as_tuple(std::forward<Args>(args)...));
        return {it, true};
    }
    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& v) {
        return try_emplace(std::forward<K>(key), std::forward<V>(v));
    }
    std::pair<iterator, bool> insert(const value_type& v) { return try_emplace(v.first, v.second); }
    std::pair<iterator, bool> insert(value_type&& v) { return try_emplace(std::move(v.first), std::move(v.second)); }
    template <class It>
    void insert(It first, It last) {
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>) {
            items_.reserve(items_.size() + size_type(std::distance(first, last)));
        }
        for (; first != last; ++first) try_emplace(first->first, first->second);
    }

    template <class K>
    T& operator[](K&& key) {
        return try_emplace(std::forward<K>(key)).first->second;
    }
    T& at(std::string_view key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("key not found");
        return it->second;
    }
    const T& at(std::string_view key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("key not found");
        return it->second;
    }

    iterator erase(const_iterator pos) { return items_.erase(pos); }
    iterator erase(iterator pos) { return items_.erase(pos); }
    iterator erase(const_iterator first, const_iterator last) { return items_.erase(first, last); }
    size_type erase(std::string_view key) {
        auto it = find(key);
        if (it == end()) return 0;
        items_.erase(it);
        return 1;
    }

    // Takes members already sorted by key with no key twice (the caller checked).
    void adoptSorted(Storage&& items) { items_ = std::move(items); }

    friend bool operator==(const ValueMap& a, const ValueMap& b) { return a.items_ == b.items_; }
    friend bool operator<(const ValueMap& a, const ValueMap& b) {
        return std::lexicographical_compare(a.items_.begin(), a.items_.end(), b.items_.begin(), b.items_.end());
    }
    friend std::partial_ordering operator<=>(const ValueMap& a, const ValueMap& b) {
        return std::lexicographical_compare_three_way(
            a.items_.begin(), a.items_.end(), b.items_.begin(), b.items_.end(),
            [](const value_type& x, const value_type& y) -> std::partial_ordering {
                if (auto c = x.first <=> y.first; c != 0) return c;
                return x.second <=> y.second;
            });
    }

private:
    static std::string_view keyOf(const value_type& v) { return std::string_view(v.first); }
    static bool less(const value_type& v, std::string_view key) { return KeyLess::cmp(keyOf(v), key) < 0; }

    Storage items_;
};

}  // namespace engine
