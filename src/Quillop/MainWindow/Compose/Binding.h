#pragma once

#include <functional>
#include <utility>

namespace quillop {

// A two-way binding to a value that someone else keeps: the controls read it when they redraw and write each
// change the user makes through it.
template <typename T> struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;

    T operator()() const { return get(); }
    void operator()(T value) const { set(std::move(value)); }
};

} // namespace quillop
