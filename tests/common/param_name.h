// Names of parameterised cases, so that a case is called by what it tests and keeps its name
// from build to build (CTest's history, --rerun-failed and a reader of a failure rely on it).
//
//   INSTANTIATE_TEST_SUITE_P(Table, FilterTest, ::testing::Values(...),
//                            zel_test::NameBy(&TFilterCase::what));
//
// or a lambda that builds the name from several fields with zel_test::CaseName.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zel_test {

// A case name from a description: its ASCII letters and digits, every run of other characters
// one "_" between them ("chair, all on: first page" gives "chair_all_on_first_page"); an empty
// text gives "empty", one without any of them "other". GoogleTest takes letters, digits and "_"
// only.
inline std::string CaseName(std::wstring_view text) {
    std::string name;
    bool gap = false;
    for (const wchar_t c : text) {
        const bool keep =
            (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
        if (!keep) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += '_';
        gap = false;
        name += static_cast<char>(c);
    }
    if (name.empty()) return text.empty() ? "empty" : "other";
    return name;
}

inline std::string CaseName(std::string_view text) {
    return CaseName(std::wstring(text.begin(), text.end()));
}

// Names every case by one text member of its parameter.
template <class P, class M>
auto NameBy(M P::*member) {
    return
        [member](const ::testing::TestParamInfo<P>& info) { return CaseName(info.param.*member); };
}

// The same after a prefix, for a member whose text may be a bare number (a searched "1004"),
// which would read as a case's index: NameBy(&TSearchCase::text, "search") gives "search_1004".
template <class P, class M>
auto NameBy(M P::*member, std::string prefix) {
    return [member, prefix](const ::testing::TestParamInfo<P>& info) {
        return prefix + "_" + CaseName(info.param.*member);
    };
}

}  // namespace zel_test
