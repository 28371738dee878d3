#include "tests/engine/store/store_fixture.h"

#include <linux/capability.h>
#include <sys/syscall.h>

namespace dm {

namespace {

constexpr unsigned kFileRights =
    (1u << CAP_CHOWN) | (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool capabilities(__user_cap_data_struct* data, bool set) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

}  // namespace

AsPlayer::AsPlayer() {
  if (::geteuid() != 0) return;
  __user_cap_data_struct data[2] = {};
  if (!capabilities(data, false)) return;
  saved_[0] = data[0].effective;
  saved_[1] = data[1].effective;
  data[0].effective &= ~kFileRights;
  dropped_ = capabilities(data, true);
}

AsPlayer::~AsPlayer() {
  if (!dropped_) return;
  __user_cap_data_struct data[2] = {};
  if (!capabilities(data, false)) return;
  data[0].effective = saved_[0];
  data[1].effective = saved_[1];
  capabilities(data, true);
}

}  // namespace dm
