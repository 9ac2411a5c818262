// Full disks for the tests. A real file system of a few pages (tmpfs), mounted in a temporary folder for the life of the
// object, so that writes can meet a full disk. Mounting needs root, which the tests have; where
// the machine refuses it, isMounted() is false and why() says so, for the test to skip.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace bv {

class SmallDisk {
public:
    explicit SmallDisk(int kibibytes = 64)
    {
        if (!m_folder.isValid()) {
            m_why = "no temporary folder to mount a file system in";
            return;
        }
        const std::string options = "size=" + std::to_string(kibibytes) + "k";
        if (::mount("tmpfs", m_folder.path().toLocal8Bit().constData(), "tmpfs", 0, options.c_str()) != 0) {
            m_why = std::string("this machine does not let the tests mount a small tmpfs (") + std::strerror(errno) +
                    "), so a full disk cannot be made";
            return;
        }
        m_isMounted = true;
    }
    ~SmallDisk()
    {
        if (m_isMounted) ::umount2(m_folder.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_isMounted; }
    const std::string& why() const { return m_why; }
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Takes every byte that is left with one file, so that the next write of any size fails.
    void fill()
    {
        QFile filler(path(".filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        const QByteArray byte(1, 'f');
        while (filler.write(byte) == 1) {
        }
    }
    void free() { QFile::remove(path(".filler")); }

private:
    QTemporaryDir m_folder;
    bool m_isMounted{};
    std::string m_why;
};

// The full device, on which every write fails for want of space: a node of its own in a temporary
// folder where the machine lets the tests make one, so that a writer that wrongly replaces what it
// writes replaces only that node, else /dev/full itself.
class FullDevice {
public:
    FullDevice()
    {
        const QString node = m_folder.filePath("full");
        if (m_folder.isValid() && ::mknod(node.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
            m_path = node;
        }
    }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path = "/dev/full";
};

}  // namespace bv
