#!/usr/bin/env bash
# Runs a command in a small virtual machine that has the Linux kernel's CAN stack:
# Debian's own kernel under QEMU, this machine's root file system mounted read-only
# over 9p with a RAM overlay, so the guest runs the programs and tools installed here.
# The command runs as root in the caller's folder, with the CAN family of modules loaded; its standard output, standard
# error and exit status come back as the script's own.
#
#   scripts/guest.sh 'modprobe vcan && ip link add vcan0 type vcan && ...'
#
# GUEST_WORK names the folder for the initramfs and the exchange with the guest
# (default: a temporary one); GUEST_TIMEOUT bounds the run in seconds (default 300);
# GUEST_QEMU_ARGS adds devices to the machine (words split on blanks), such as an
# emulated FTDI chip whose serial port is a socket of this machine.
set -euo pipefail

# The newest kernel package with its modules (a container's /lib/modules may also hold
# the running host kernel's folder, without an image in /boot).
kernel_version=
for image in $(ls /boot/vmlinuz-* 2>/dev/null | sort -V); do
  version=${image#/boot/vmlinuz-}
  [ -d "/lib/modules/$version" ] && kernel_version=$version
done
kernel=/boot/vmlinuz-$kernel_version
[ -n "$kernel_version" ] && [ -r "$kernel" ] || { echo "guest.sh: no kernel with its modules in /boot" >&2; exit 125; }
command -v qemu-system-x86_64 >/dev/null || { echo "guest.sh: qemu-system-x86_64 is missing" >&2; exit 125; }
[ -x /bin/busybox ] || { echo "guest.sh: busybox-static is missing" >&2; exit 125; }

work=${GUEST_WORK:-$(mktemp -d /tmp/tarvik-guest-XXXXXX)}
mkdir -p "$work"
exchange=$(mktemp -d "$work/run-XXXXXX")
trap 'rm -rf "$exchange"' EXIT

# The modules that mount the root (virtio over PCI, 9p, overlay), in load order.
mapfile -t boot_modules < <(for module in virtio_pci 9pnet_virtio 9p overlay; do
  modprobe -S "$kernel_version" --show-depends "$module"
done | awk '$1 == "insmod" && !seen[$2]++ { print $2 }')

# Made once per kernel and version of this script.
initrd=$work/initrd-$kernel_version-$(sha256sum "$0" | cut -c 1-12).cpio.gz
if [ ! -s "$initrd" ]; then
  tree=$(mktemp -d "$work/initrd-XXXXXX")
  mkdir -p "$tree"/{bin,dev,proc,sys,lower,upper,newroot,modules}
  cp /bin/busybox "$tree/bin/busybox"
  order=0
  for module in "${boot_modules[@]}"; do
    order=$((order + 1))
    cp "$module" "$tree/modules/$(printf '%02d' "$order")-$(basename "$module")"
  done
  cat > "$tree/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for module in /modules/*.ko; do insmod "$module"; done
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,ro hostroot /lower
mount -t tmpfs -o size=512m tmpfs /upper
mkdir -p /upper/data /upper/work
mount -t overlay overlay -o lowerdir=/lower,upperdir=/upper/data,workdir=/upper/work /newroot
mkdir -p /newroot/guest
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 exchange /newroot/guest
mount -t proc proc /newroot/proc
mount -t sysfs sys /newroot/sys
mount -t devtmpfs dev /newroot/dev
mkdir -p /newroot/tmp /newroot/run
mount -t tmpfs tmpfs /newroot/tmp
mount -t tmpfs tmpfs /newroot/run
# The kernel loads modules on demand from the initramfs, which has none of the CAN
# family: the guest loads them from the real root.
chroot /newroot /bin/sh -c 'modprobe -a can can-raw vcan vxcan; cd /; HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  sh /guest/command >/guest/stdout 2>/guest/stderr; echo $? >/guest/status'
sync
poweroff -f
INIT
  chmod +x "$tree/init"
  part=$(mktemp "$work/initrd-part-XXXXXX")
  (cd "$tree" && find . | cpio -o -H newc --quiet | gzip -1) >"$part"
  mv "$part" "$initrd"  # tests that start together may each make it; one wins whole
  rm -rf "$tree"
fi

printf '%s\n' "cd '$PWD'" "$1" > "$exchange/command"
accel=(-accel tcg)
[ -w /dev/kvm ] && [ "${GUEST_KVM:-0}" = 1 ] && accel=(-accel kvm)
timeout "${GUEST_TIMEOUT:-300}" qemu-system-x86_64 "${accel[@]}" -machine q35 -cpu max -m 1024 -smp 2 \
  -nographic -no-reboot -serial none -monitor none \
  -kernel "$kernel" -initrd "$initrd" -append "quiet panic=-1" \
  -fsdev local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap \
  -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot \
  -fsdev local,id=exchange,path="$exchange",security_model=none \
  -device virtio-9p-pci,fsdev=exchange,mount_tag=exchange ${GUEST_QEMU_ARGS:-} >/dev/null
[ -f "$exchange/status" ] || { echo "guest.sh: the guest did not run the command" >&2; exit 125; }
cat "$exchange/stdout"
cat "$exchange/stderr" >&2
exit "$(cat "$exchange/status")"
