#pragma once
// KeptComponents<T>: the scene's kept list of the components of one type (Scene::FindAllKept),
// read in place as T*. A view: it copies nothing and is valid until a component of the scene is
// created or destroyed.
#include <cstddef>
#include <iterator>
#include <vector>

namespace hl {

template <class T>
class KeptComponents {
public:
    // `list` holds T* stored as void*, as the scene keeps them.
    explicit KeptComponents(const std::vector<void*>& list) : list_(&list) {}

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        iterator() = default;
        explicit iterator(std::vector<void*>::const_iterator at) : at_(at) {}
        T* operator*() const { return static_cast<T*>(*at_); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        std::vector<void*>::const_iterator at_;
    };

    iterator begin() const { return iterator(list_->begin()); }
    iterator end() const { return iterator(list_->end()); }
    std::size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    T* operator[](std::size_t i) const { return static_cast<T*>((*list_)[i]); }

private:
    const std::vector<void*>* list_;
};

}  // namespace hl
