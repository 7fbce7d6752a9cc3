#pragma once

#include "common/Errors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A control array of the main window: elements 0 to size - 1, element 0
// present from the start and never unloaded, every other element present
// from Load to Unload. Reaching an element that is not loaded is the
// runtime's error 340, as on the original platform; the views follow the
// array through the two hooks.
template <class T>
class ControlArray {
public:
    using Factory = std::function<std::unique_ptr<T>(std::int16_t index)>;

    ControlArray(std::int16_t size, Factory factory)
        : factory_(std::move(factory)), elements_(static_cast<std::size_t>(size)) {
        elements_.at(0) = factory_(0);
    }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    std::int16_t Size() const { return static_cast<std::int16_t>(elements_.size()); }

    bool Exists(int index) const {
        return index >= 0 && index < Size() && elements_[static_cast<std::size_t>(index)];
    }

    T& operator[](int index) {
        if (!Exists(index)) Raise(VbError::ControlArrayElementMissing);
        return *elements_[static_cast<std::size_t>(index)];
    }
    const T& operator[](int index) const {
        if (!Exists(index)) Raise(VbError::ControlArrayElementMissing);
        return *elements_[static_cast<std::size_t>(index)];
    }

    // Creates element `index` in the state of a fresh element.
    T& Load(int index) {
        if (index < 0 || index >= Size()) Raise(VbError::ControlArrayElementMissing);
        if (Exists(index)) Raise(VbError::ObjectAlreadyLoaded);
        auto& slot = elements_[static_cast<std::size_t>(index)];
        slot = factory_(static_cast<std::int16_t>(index));
        if (elementLoaded) elementLoaded(*slot);
        return *slot;
    }

    // Removes element `index`; element 0 belongs to the window and stays.
    void Unload(int index) {
        if (index == 0) Raise(VbError::CannotUnloadDesignTimeControl);
        if (!Exists(index)) Raise(VbError::ControlArrayElementMissing);
        auto& slot = elements_[static_cast<std::size_t>(index)];
        if (elementUnloading) elementUnloading(*slot);
        slot.reset();
    }

    // Changes the number of elements the array can hold (at least 1, as
    // element 0 stays); loaded elements beyond the new size are unloaded.
    void SetSize(std::int16_t size) {
        if (size < 1) Raise(VbError::InvalidCall);
        for (int i = Size() - 1; i >= size; --i) {
            if (Exists(i)) Unload(i);
        }
        elements_.resize(static_cast<std::size_t>(size));
    }

    // Calls f(element) for every loaded element in index order.
    template <class F>
    void ForEachLoaded(F&& f) {
        for (auto& e : elements_) {
            if (e) f(*e);
        }
    }

    std::function<void(T&)> elementLoaded;
    std::function<void(T&)> elementUnloading;

private:
    Factory factory_;
    std::vector<std::unique_ptr<T>> elements_;
};
