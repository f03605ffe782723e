#pragma once

// Tests of a full disk run on a real small file system: a tmpfs mounted in a mount namespace of the test's own,
// which no other process sees and which goes when the test ends. A test case asks for the namespace first:
//
//     TEST(FullDisk, Something) {
//         QUILLOP_IN_OWN_MOUNT_NAMESPACE();
//         test::SmallDisk disk(folder, 2 * 1024 * 1024);
//         ...
//
// Outside the namespace the macro runs the same test program again, for this case alone, inside one (`unshare`:
// as root a mount namespace, else a user namespace too, where the test is root and may mount), records how that
// run ended and returns; inside it does nothing and the case goes on. Where the kernel refuses namespaces the case
// is skipped and says why. The programs a case starts (the application) share its namespace and see its disk.

#include <QString>

#include <optional>
#include <string>

namespace quillop::test {

struct OutsideRun {
    // Why the case could not run in a namespace of its own.
    std::optional<std::string> refused;
};

// Inside the namespace: none. Outside: runs the calling case inside one, records a failure of that run, and
// answers how it went.
std::optional<OutsideRun> runInOwnMountNamespace();

#define QUILLOP_IN_OWN_MOUNT_NAMESPACE()                                                                               \
    if (const auto quillopOutside = ::quillop::test::runInOwnMountNamespace()) {                                       \
        if (quillopOutside->refused) GTEST_SKIP() << *quillopOutside->refused;                                         \
        return;                                                                                                        \
    }

// A tmpfs of `bytes` mounted at `folder` (made when missing) for the object's life, with a ballast file to fill
// it. Inside the namespace only.
class SmallDisk {
public:
    SmallDisk(QString folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return mounted_; }
    // The bytes still free.
    qint64 available() const;
    // Grows the ballast until only `leave` bytes are free (none: until a write finds no room at all).
    void fill(qint64 leave = 0);
    // Takes the ballast away.
    void empty();

private:
    QString folder_;
    bool mounted_ = false;
};

} // namespace quillop::test
