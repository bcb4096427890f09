#pragma once
// How engine::Value frees what it holds (included by Value.h right after the
// alias, before anything can free a value).
//
// The library's own way moves every value of a tree onto a heap stack and off it
// again before freeing it, so that a deep tree cannot overflow the call stack.
// Decoded messages are wide and shallow and freed by the thousand: here children
// are freed where they lie, by recursion down to kFreeDepth levels; below that the
// library's way takes over, so the stack stays bounded however deep the tree is.
#include <memory>
#include <utility>
#include <vector>

namespace engine::detail {
constexpr int kFreeDepth = 48;
}  // namespace engine::detail

template <>
inline void engine::Value::json_value::destroy(value_t t) {
    if (t != value_t::object && t != value_t::array && t != value_t::string && t != value_t::binary) {
        return;  // numbers, booleans, null: nothing to free
    }
    // A local class has the access of this member: it may reach into children.
    struct Tree {
        // Frees what v holds, leaving nothing behind it to free.
        static void free(json_value& v, value_t t, int depth) {
            switch (t) {
                case value_t::object:
                    for (auto& member : *v.object) release(member.second, depth);
                    freeOne(v.object);
                    break;
                case value_t::array:
                    for (auto& item : *v.array) release(item, depth);
                    freeOne(v.array);
                    break;
                case value_t::string: freeOne(v.string); break;
                case value_t::binary: freeOne(v.binary); break;
                default: break;
            }
        }
        // Frees a child and leaves it null, so its own destructor has nothing to do.
        static void release(basic_json& child, int depth) {
            const value_t ct = child.m_type;
            if (ct == value_t::null || ct == value_t::boolean || ct == value_t::number_integer ||
                ct == value_t::number_unsigned || ct == value_t::number_float) {
                return;
            }
            if (depth >= engine::detail::kFreeDepth && (ct == value_t::object || ct == value_t::array)) {
                flatten(child);
            }
            free(child.m_value, ct, depth + 1);
            child.m_type = value_t::null;
        }
        // The library's way: empties v's containers through a heap stack.
        static void flatten(basic_json& v) {
            std::vector<basic_json> stack;
            auto takeChildren = [&](basic_json& from) {
                if (from.m_type == value_t::array) {
                    for (auto& item : *from.m_value.array) stack.push_back(std::move(item));
                    from.m_value.array->clear();
                } else if (from.m_type == value_t::object) {
                    for (auto& member : *from.m_value.object) stack.push_back(std::move(member.second));
                    from.m_value.object->clear();
                }
            };
            takeChildren(v);
            while (!stack.empty()) {
                basic_json current(std::move(stack.back()));
                stack.pop_back();
                takeChildren(current);
                // current has no children left when it is destroyed here
            }
        }
        // As the library frees them (a local class may have no member template).
        static void freeOne(object_t* p) {
            engine::ValueAllocator<object_t> a;
            std::allocator_traits<engine::ValueAllocator<object_t>>::destroy(a, p);
            std::allocator_traits<engine::ValueAllocator<object_t>>::deallocate(a, p, 1);
        }
        static void freeOne(array_t* p) {
            engine::ValueAllocator<array_t> a;
            std::allocator_traits<engine::ValueAllocator<array_t>>::destroy(a, p);
            std::allocator_traits<engine::ValueAllocator<array_t>>::deallocate(a, p, 1);
        }
        static void freeOne(string_t* p) {
            engine::ValueAllocator<string_t> a;
            std::allocator_traits<engine::ValueAllocator<string_t>>::destroy(a, p);
            std::allocator_traits<engine::ValueAllocator<string_t>>::deallocate(a, p, 1);
        }
        static void freeOne(binary_t* p) {
            engine::ValueAllocator<binary_t> a;
            std::allocator_traits<engine::ValueAllocator<binary_t>>::destroy(a, p);
            std::allocator_traits<engine::ValueAllocator<binary_t>>::deallocate(a, p, 1);
        }
    };
    Tree::free(*this, t, 0);
}
