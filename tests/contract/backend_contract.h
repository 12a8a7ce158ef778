// The one suite of what every backend promises the core (platform/toolkit.h, platform/win32_api.h). A
// backend's test program instantiates it with its own driver:
//
//   INSTANTIATE_TEST_SUITE_P(Qt, BackendContract, testing::Values(BackendUnderTest{"Qt", MakeQtDriver}),
//                            BackendContractName);
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "contract/backend_driver.h"

namespace zumbelo::test {

class BackendContract : public testing::TestWithParam<BackendUnderTest> {
 protected:
  void SetUp() override { driver_ = GetParam().make(); }
  void TearDown() override { driver_.reset(); }

  BackendDriver& driver() { return *driver_; }
  platform::Platform& platform() { return driver_->platform(); }

 private:
  std::unique_ptr<BackendDriver> driver_;
};

inline std::string BackendContractName(const testing::TestParamInfo<BackendUnderTest>& info) {
  return info.param.name;
}

}  // namespace zumbelo::test
