# -R: the ip6.arpa zone of a prefix (host names are resolved in tests/interop).
# An address with an IPv4 part in the middle of its text is no prefix to
# tavrix; the resolver reads it as a number, without looking anything up, so
# these cases also run the resolver path (answer list and all) under the
# leak checkers of the sanitizer and valgrind builds.

=== the zone of a /48, of a /48 at -b 56, of a whole address, of a /2
$ tavrix -R 2001:db8::/48
$ tavrix -R -b 56 2001:db8::/48
$ tavrix -R 2001:db8::
$ tavrix -R 4000::/2
--- stdout
|0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.
|0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.
|0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.
|ip6.arpa.

=== a length off the nibble boundary drops its incomplete nibble
$ tavrix -R 2001:db8:ff00::/42
--- stdout
|f.f.8.b.d.0.1.0.0.2.ip6.arpa.

=== 0::/0 is the whole tree (::/0 is the host ID form, which no "/" follows: refused below)
$ tavrix -R 0::/0
--- stdout
|ip6.arpa.

=== an operand with a "/" is a prefix, read as -p reads it: anything else is a usage error and nothing is printed
$ for a in 2001:db8::/48x 2001:db8::/48/64 2001:db8::/129 2001:db8::/ ::/0 :5:/48 2001:db8:1::/32 2001:db8::/2; do tavrix -R 2001:db8::/48 "$a" >out 2>err; echo "status $?"; cat out; head -1 err; done
--- stdout
|status 1
|tavrix error: illegal prefix "2001:db8::/48x": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::/48/64": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::/129": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::/": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "::/0": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix ":5:/48": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8:1::/32": the address has bits set past its length /32 (the /32 it lies in is 2001:db8::/32)
|status 1
|tavrix error: illegal prefix "2001:db8::/2": the address has bits set past its length /2 (the /2 it lies in is ::/2)

=== an operand without "/" that is not an address read whole is a host name to resolve
$ tavrix -R 2001:db8::1x 2001:db8::/48 2>err; echo "status $?"; cat err
--- stdout
|0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.
|status 2
|No AAAA record found for 2001:db8::1x

=== without operands nothing is printed; -r, which -R has no use for, is a usage error
$ tavrix -R
$ tavrix -R -r 2001:db8::/32 2>err; echo "status $?"; head -1 err
$ tavrix -R -b 128 2001:db8::1
--- stdout
|status 1
|tavrix error: option -r has no effect with -R, which reads no host file
|1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.

=== a resolved IPv4-mapped address: the owner is the reverse of the address the comment shows
$ tavrix -R -b 64 0:0:0:0:0:ffff:192.0.2.1
$ tavrix -R 0:0:0:0:0:ffff:192.0.2.1 1:2:3:4:5:6:1.2.3.4
--- stdout
|1.0.2.0.0.0.0.c.f.f.f.f.0.0.0.0  IN  PTR	0:0:0:0:0:ffff:192.0.2.1.	; ::ffff:192.0.2.1
|1.0.2.0.0.0.0.c.f.f.f.f.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0  IN  PTR	0:0:0:0:0:ffff:192.0.2.1.	; ::ffff:192.0.2.1
|4.0.3.0.2.0.1.0.6.0.0.0.5.0.0.0.4.0.0.0.3.0.0.0.2.0.0.0.1.0.0.0  IN  PTR	1:2:3:4:5:6:1.2.3.4.	; 1:2:3:4:5:6:102:304
