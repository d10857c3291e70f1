// The recording half of the bench's controller fakes (make_fakes.py writes the other half): every
// call is kept with its name and copies of its inputs, in order; outputs and answers come from the
// scripted state, keyed by the operation's name.
//
//   pagebench::FakeQemConfCtrlIF qem;
//   qem.Set("GetConfInfo", conf);            // GetConfInfo(out) copies conf into out
//   qem.Set("IsConfQuiet", uint8_t{1});      // the answer, of the operation's exact type
//   qem.Set("GetConfInfo.result", uint16_t{27501});  // the answer of an operation with outputs
//   ... run the page ...
//   EXPECT_EQ(qem.Names(), (std::vector<std::string>{"GetConfInfo", "SetConfQuiet"}));
//   EXPECT_EQ(qem.Last("SetConfQuiet").Arg<uint32_t>(1), 1u);
//
// An operation answering a pointer gives the pointer scripted under its name (of its exact
// type), else a value-initialised record kept for it. A pointer input is kept as a copy of what it
// points to (empty for null); a text pointer as a std::string. A scripted value of another type
// than the operation's fails the test.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace pagebench {

template <class T>
std::any ArgValue(const T& value) {
    return std::any(value);
}
template <class T>
std::any ArgPointee(const T* p) {
    return p != nullptr ? std::any(*p) : std::any();
}
template <class T, size_t N>
std::any ArgArray(const T (&values)[N]) {
    std::array<T, N> copy{};
    for (size_t i = 0; i < N; ++i) copy[i] = values[i];
    return std::any(copy);
}
// An untyped record kept as its bytes (a std::vector<uint8_t>; empty any for null).
inline std::any ArgBytes(const void* p, size_t n) {
    if (p == nullptr) return std::any();
    const auto* b = static_cast<const uint8_t*>(p);
    return std::any(std::vector<uint8_t>(b, b + n));
}
inline std::any ArgText(const char* text) {
    return text != nullptr ? std::any(std::string(text)) : std::any();
}

struct TFakeCall {
    std::string strName;
    std::vector<std::any> args;

    // The input at index, of its exact type; fails the test (and answers T{}) otherwise.
    template <class T>
    T Arg(size_t index) const {
        if (index >= args.size()) {
            ADD_FAILURE() << strName << " has no input " << index;
            return T{};
        }
        const T* v = std::any_cast<T>(&args[index]);
        if (v == nullptr) {
            ADD_FAILURE() << strName << " input " << index << " is not a " << typeid(T).name();
            return T{};
        }
        return *v;
    }
    bool IsNull(size_t index) const { return index < args.size() && !args[index].has_value(); }
};

class CFakeRecorder {
public:
    // ---- script ----
    template <class T>
    void Set(const std::string& name, T value) {
        m_state[name] = std::move(value);
    }
    void Unset(const std::string& name) { m_state.erase(name); }

    // ---- record ----
    const std::vector<TFakeCall>& Calls() const { return m_calls; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const TFakeCall& c : m_calls) names.push_back(c.strName);
        return names;
    }
    // The calls of one operation, in order.
    std::vector<TFakeCall> CallsOf(const std::string& name) const {
        std::vector<TFakeCall> calls;
        for (const TFakeCall& c : m_calls)
            if (c.strName == name) calls.push_back(c);
        return calls;
    }
    size_t Count(const std::string& name) const { return CallsOf(name).size(); }
    // The last call of the operation; a test failure and an empty call when there is none.
    TFakeCall Last(const std::string& name) const {
        for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
            if (it->strName == name) return *it;
        ADD_FAILURE() << name << " was not called";
        return TFakeCall{name, {}};
    }
    void ClearCalls() { m_calls.clear(); }

protected:
    void Record(const char* name, std::initializer_list<std::any> args) {
        m_calls.push_back({name, std::vector<std::any>(args)});
    }
    template <class T>
    void Out(const std::string& name, T& out) {
        auto it = m_state.find(name);
        if (it == m_state.end()) return;
        if (const T* v = std::any_cast<T>(&it->second)) {
            out = *v;
        } else {
            ADD_FAILURE() << "scripted " << name << " is not a " << typeid(T).name();
        }
    }
    template <class T>
    T Ret(const std::string& name) {
        auto it = m_state.find(name);
        if (it == m_state.end()) return T{};
        if (const T* v = std::any_cast<T>(&it->second)) return *v;
        ADD_FAILURE() << "scripted " << name << " is not a " << typeid(T).name();
        return T{};
    }
    // The scripted value itself, made value-initialised on first use, for operations that answer
    // a reference.
    template <class T>
    T& Held(const std::string& name) {
        std::any& slot = m_state[name];
        if (T* v = std::any_cast<T>(&slot)) return *v;
        if (slot.has_value())
            ADD_FAILURE() << "scripted " << name << " is not a " << typeid(T).name();
        slot = T{};
        return *std::any_cast<T>(&slot);
    }

    // An operation that answers a pointer: the pointer scripted (as T*), else the first of 64
    // value-initialised elements kept for it (null for a type that cannot be made so).
    template <class T>
    T* PtrRet(const std::string& name) {
        auto it = m_state.find(name);
        if (it != m_state.end()) {
            if (T* const* v = std::any_cast<T*>(&it->second)) return *v;
            ADD_FAILURE() << "scripted " << name << " is not a " << typeid(T*).name();
        }
        using U = std::remove_const_t<T>;
        if constexpr (std::is_default_constructible_v<U>) {
            return Held<std::array<U, 64>>(name + ".held").data();
        } else {
            return nullptr;
        }
    }

private:
    std::vector<TFakeCall> m_calls;
    std::map<std::string, std::any> m_state;
};

}  // namespace pagebench
