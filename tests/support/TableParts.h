#pragma once

// A long table of one test run as several cases, so that ctest can run them
// side by side (tests/CMakeLists.txt, velmora_test_entries): the case of
// part p of `Parts` takes every row whose index leaves p when divided by
// `Parts`, so rows of like cost spread over the parts and a row added to the
// table is taken by one of them. A fixture derives from its own and this:
//
//   class Fixture : public Base, public velmora::testsupport::TableParts<3> {};
//   TEST_P(Fixture, Name) { for (int i = 0; ...; ++i) { if (!TakesRow(i)) continue; ... } }
//   INSTANTIATE_TEST_SUITE_P(Part, Fixture, ::testing::Range(0, Fixture::kParts));

#include <gtest/gtest.h>

namespace velmora::testsupport {

template <int Parts>
class TableParts : public ::testing::WithParamInterface<int> {
public:
    static constexpr int kParts = Parts;
    // Whether the running case takes the table's row `row`.
    static bool TakesRow(int row) { return row % Parts == GetParam(); }
};

}  // namespace velmora::testsupport
