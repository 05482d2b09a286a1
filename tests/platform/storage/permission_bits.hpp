#pragma once
// Makes file permission bits bind in the calling thread while alive, even when the tests run as
// root: the capabilities that bypass them are dropped from the thread's effective set (they stay
// permitted, so the destructor takes them back). A test that needs "permission denied" checks
// ok() and skips where the bits cannot be made to bind.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::storage_testing {

class PermissionBitsBind {
public:
    PermissionBitsBind() {
        if (::geteuid() != 0) {
            ok_ = true;
            return;
        }
        if (!get(saved_)) return;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            dropped[cap / 32].effective &= ~(1u << (cap % 32));
        changed_ = ok_ = set(dropped);
    }
    ~PermissionBitsBind() {
        if (changed_) set(saved_);
    }
    PermissionBitsBind(const PermissionBitsBind&) = delete;
    PermissionBitsBind& operator=(const PermissionBitsBind&) = delete;

    bool ok() const { return ok_; }

private:
    static bool get(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool set(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct saved_[2] = {};
    bool ok_ = false;
    bool changed_ = false;
};

}  // namespace platform::storage_testing
