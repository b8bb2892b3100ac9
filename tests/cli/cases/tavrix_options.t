# The command line of tavrix: usage and version texts, every option message.

=== -h prints the usage text and exits 0
$ tavrix -h
--- stderr
|usage: tavrix -h|-V
|usage: tavrix -R [-b mask] <prefix>|<hostname> [...]
|usage: tavrix [-f] [-n] [-s|-S] [-w [-A]|-a] [-t ttl] [-c mode] [-D<char>] [-C<char>] [-o origin] {-p prefix |-6 ipv4addr } [file ...]
|usage: tavrix [-r] [-n] [-b mask] [-w [-A]|-a] [-z] [-t ttl] [-c mode] [-D<char>] [-C<char>] [-o origin] {-p prefix |-6 ipv4addr } [file ...]
|usage: tavrix -d [-n] [-r [-b mask]] [-l name ...] [-t ttl] [-c mode] [-D<char>] [-C<char>] [-o origin] {-p prefix |-P prefix |-6 ipv4addr } [file ...]
|usage: tavrix -d [-n] [-r [-b mask]] [-A] {-F oldfile} [-l name ...] [-t ttl] [-c mode] [-D<char>] [-C<char>] [-o origin] {-p prefix |-6 ipv4addr } [file ...]
|	-h, --help		 print out this help message 
|	-V, --version		 print out version and exit 
|	-R, --revzone		 print the ip6.arpa zone of each prefix, or the PTR lines of each host name
|	-v, --verbose		 give some hints about what's going on in the background 
|				 use -v more often to increase the verbosity (up to level 2)
|	-D, --delim[=char]	 use <char> additionally to white space as delimiter (default is none, ';' without <char>)
|	-C, --comment=char	 use <char> as comment character (default is '#', none with --comment=)
|	-s, --squeeze		 print ipv6 addresses w/o leading zeros (like 2001:db8:0:0:0:0:0:1)
|	-S, --full-squeeze	 compress ipv6 address slightly more (like 2001:db8::1)
|	-t, --ttl <ttlspec>	 specify ttl of RR (default is none or the host specific one)
|				 known ttl units are s(ecs), m(ins), h(ours), d(ays) or w(eeks) 
|				 (a number alone is seconds; 1h30m: each unit once, largest first)
|	-d, --ddns-update	 print dynamic update messages to stdout (this implies -f) 
|	-l, --lookup=name	 with -d: updates only for the host <name> (bare or in its domain; repeatable)
|	-F, --from=oldfile	 with -d: update only what changed since the old host file
|				 (one -F per old file)
|	-f, --forward		 generate AAAA records for forward zone only 
|	-r, --reverse		 generate PTR records for reverse zone only
|				 The default is to generate forward and reverse zone entries
|				 (The use of the -w switch is highly recommended then)
|	-b, --bits=mask		 split reverse zones on <mask> boundary (default is the shortest prefix length)
|	-c, --check-names=fail|warn|ignore
|				 what a name that BIND's check-names refuses does: fail
|				 the line (default), warn of it, or pass it silently
|	-w, --write		 write output to file instead of stdout
|				 filename is zkd.<origin> for the forward or zkr.<subnet> (zkr.0 at the prefix length) for the reverse zone
|				 (in a view: zkd_<view>.<origin> and zkr_<view>.<subnet>)
|				 This option potentially generates a lot of files (up to the
|				 compiled in # of 128)
|	-a, --append		 same as -w but append to file instead of overwriting 
|	-A, --allow-shrink	 let -w leave the files it writes with fewer than half
|				 of their lines, or -F delete more than half of the old
|				 records (refused otherwise, with status 2)
|	-n, --dry-run		 read and check everything, write nothing; with -w or -a
|				 exit with status 4 when a file would change
|	-z, --zone-files	 name reverse files by their reverse zone (with -w or -a):
|				 zkr.<zone> (zkr_<view>.<zone>) without its final dot,
|				 one file per zone
|	-o, --origin=zone	 specify forward domain (default is example.com.)
|	-p, --add-prefix=prefix	 network prefix to add, as 2001:db8::/48 (no default: -p, -6 or, with -d, -P is needed)
|	-P, --del-prefix=prefix	 with -d: network prefix to delete (empty: each host's AAAA set)
|	-6, --6to4=ipv4		 same as -p but argument is an ipv4 address
|				 resulting prefix is a 6to4 prefix (2002:ipv4:addr::/48)

=== --help after -o shows that origin as the default
$ tavrix -o zone.example. --help 2>&1 | grep -e --origin
--- stdout
|	-o, --origin=zone	 specify forward domain (default is zone.example.)

=== -V prints the version and the compiled-in limits
$ tavrix -p 2001:db8::/48 -V -x
--- stderr
|tavrix version v1.3, free software without any warranty
|Generates the IPv6 part of DNS zones from host files
|compiled for a maximum of 
|	   16 different prefixes
|	   16 different scopes
|	  100 subnets
|	  128 file handles

=== an unknown option is a usage error with status 1
$ tavrix -x 2>err; s=$?; head -4 err; exit $s
--- stdout
|tavrix error: tavrix: unknown option "-x"
|
|
|usage: tavrix -h|-V
--- status 1

=== an unknown long option is named as typed, and a value given to a long option that takes none is refused by name
$ tavrix --nosuch 2>err; s=$?; head -1 err; echo "status $s"
$ tavrix --verbose=2 -p 2001:db8::/48 2>err; s=$?; head -1 err; echo "status $s"
$ tavrix "$(printf -- '--no\033such')" 2>err; s=$?; head -1 err; echo "status $s"
--- stdout
|tavrix error: tavrix: unknown option "--nosuch"
|status 1
|tavrix error: option "--verbose" takes no value
|status 1
|tavrix error: tavrix: unknown option "--no\x1bsuch"
|status 1

=== a non-printable option character is shown in hex
$ tavrix $'-\x01' 2>err; s=$?; head -2 err; exit $s
--- stdout
|tavrix error: tavrix: unknown option char \x1
|
--- status 1

=== a missing argument names the option
$ tavrix -f -p 2>err; s=$?; head -2 err; exit $s
--- stdout
|tavrix error: option "-p" requires an argument
|
--- status 1

=== a missing argument of a long option names its short option
$ tavrix --bits 2>err; s=$?; head -2 err; exit $s
--- stdout
|tavrix error: option "-b" requires an argument
|
--- status 1

=== an illegal prefix
$ tavrix -p 2001:db8 2>err; s=$?; head -2 err; exit $s
--- stdout
|tavrix error: illegal prefix "2001:db8": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|
--- status 1

=== a subnet or host ID form is not a prefix
$ tavrix -p ::/0 2>err; s=$?; head -1 err; tavrix -P :5: 2>err; head -1 err; exit $s
--- stdout
|tavrix error: illegal prefix "::/0": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|tavrix error: illegal prefix ":5:": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
--- status 1

=== an illegal prefix to delete
$ tavrix -P 1::2::3 2>err; s=$?; head -2 err; exit $s
--- stdout
|tavrix error: illegal prefix "1::2::3": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|
--- status 1

=== -b above 128
$ tavrix -b 130 -p 2001:db8::/48 2>err; s=$?; head -2 err; exit $s
--- stdout
|tavrix error: illegal reverse mask "130": -b takes a multiple of 4 from 0 to 128
|
--- status 1

=== -b negative
$ tavrix -b -4 -p 2001:db8::/48 2>err; s=$?; head -2 err; exit $s
--- stdout
|tavrix error: illegal reverse mask "-4": -b takes a multiple of 4 from 0 to 128
|
--- status 1

=== -b off the nibble boundary
$ tavrix --bits=50 -p 2001:db8::/48 2>err; s=$?; head -2 err; exit $s
--- stdout
|tavrix error: illegal reverse mask "50": -b takes a multiple of 4 from 0 to 128
|
--- status 1

=== -b is read whole: -b 0 and -b 128 are accepted; text, a fraction, an empty value or digits with text after them are usage errors quoting the value
$ echo 'h ::1 :1:' | tavrix -r -b 0 -p 2001:db8::/48
$ echo 'h ::1 :1:' | tavrix -r -b 128 -p 2001:db8::/48
$ for b in x 64abc 64.5 '' ' 64' +64 0x40 1024 $'6\x014'; do tavrix -r -b "$b" -p 2001:db8::/48 hosts 2>err; echo "status $?"; head -1 err; done
--- file hosts
|h ::1 :1:
--- stdout
|1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	h.example.com. 
|         IN  PTR	h.example.com. ; subnetid: 0001
|status 1
|tavrix error: illegal reverse mask "x": -b takes a multiple of 4 from 0 to 128
|status 1
|tavrix error: illegal reverse mask "64abc": -b takes a multiple of 4 from 0 to 128
|status 1
|tavrix error: illegal reverse mask "64.5": -b takes a multiple of 4 from 0 to 128
|status 1
|tavrix error: illegal reverse mask "": -b takes a multiple of 4 from 0 to 128
|status 1
|tavrix error: illegal reverse mask " 64": -b takes a multiple of 4 from 0 to 128
|status 1
|tavrix error: illegal reverse mask "+64": -b takes a multiple of 4 from 0 to 128
|status 1
|tavrix error: illegal reverse mask "0x40": -b takes a multiple of 4 from 0 to 128
|status 1
|tavrix error: illegal reverse mask "1024": -b takes a multiple of 4 from 0 to 128
|status 1
|tavrix error: illegal reverse mask "6\x014": -b takes a multiple of 4 from 0 to 128

=== -p and -P are read whole: one address, one "/" and one length of digits
$ for p in 2001:db8::/48/64 2001:db8::/48x 2001:db8:: 2001:db8::/ 2001:db8::/129 2001:db8::g/48 '2001:db8::/ 48' $'2001:db8::/48\n'; do tavrix -f -p "$p" hosts 2>err; echo "status $?"; head -1 err; done
$ tavrix -d -P 2001:db8::/48/64 hosts 2>err; echo "status $?"; head -1 err
$ tavrix -f -S -p 2001:DB8::/48 hosts
--- file hosts
|h ::1 :1:
--- stdout
|status 1
|tavrix error: illegal prefix "2001:db8::/48/64": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::/48x": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::/": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::/129": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::g/48": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::/ 48": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::/48\x0a": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|status 1
|tavrix error: illegal prefix "2001:db8::/48/64": a prefix is an IPv6 address, "/" and a length, as in 2001:db8::/48
|h                    		IN  AAAA	2001:db8:0:1::1 

=== -6 builds the 6to4 prefix
$ echo 'h ::1 :1:' | tavrix -f -S -6 192.0.2.1
$ echo 'h ::1 :1:' | tavrix -f -S --6to4=10.1.2.3
--- stdout
|h                    		IN  AAAA	2002:c000:201:1::1 
|h                    		IN  AAAA	2002:a01:203:1::1 

=== -6 with three numbers is an illegal ipv4 address
$ tavrix -6 1.2.3 2>err; s=$?; head -3 err; exit $s
--- stdout
|tavrix error: Illegal ipv4 address "1.2.3": -6 takes four numbers of 0 to 255, as in 192.0.2.1
|
|
--- status 1

=== -6 with a number above 255 is an illegal ipv4 address
$ tavrix -6 192.0.2.300 2>err; s=$?; head -3 err; exit $s
--- stdout
|tavrix error: Illegal ipv4 address "192.0.2.300": -6 takes four numbers of 0 to 255, as in 192.0.2.1
|
|
--- status 1

=== -6 with a negative number is an illegal ipv4 address
$ tavrix -6 192.-1.2.3 2>err; s=$?; head -3 err; exit $s
--- stdout
|tavrix error: Illegal ipv4 address "192.-1.2.3": -6 takes four numbers of 0 to 255, as in 192.0.2.1
|
|
--- status 1

=== a prefix given twice is skipped with a warning
$ echo 'h ::1 :1:' | tavrix -d -p 2001:db8::/48 -P 2001:db8::/48
--- stdout
|update add h.example.com. 	86400	IN AAAA 2001:db8:0:1::1
|send
--- stderr
|duplicate ipv6 prefix (2001:0db8:0000:0000:0000:0000:0000:0000/48), skipped

=== the same network with other host bits is no second prefix: an address with bits past its length is refused
$ echo 'h ::1 :1:' | tavrix -f -S -p 2001:db8::/48 -p 2001:db8::1/48 2>err; echo "status $?"; head -1 err
--- stdout
|status 1
|tavrix error: illegal prefix "2001:db8::1/48": the address has bits set past its length /48 (the /48 it lies in is 2001:db8::/48)

=== the 17th prefix ends the run
$ tavrix -f $(for i in $(seq 1 17); do printf -- '-p 2001:db8:%x::/48 ' $i; done) </dev/null
--- stderr
|tavrix: maximum number of prefixes (16) reached
--- status 127

=== sixteen prefixes are fine
$ echo 'h ::1 :1:' | tavrix -f -S $(for i in $(seq 1 16); do printf -- '-p 2001:db8:%x::/48 ' $i; done) | wc -l
--- stdout
|16

=== a -p or -P prefix longer than 64 bits is a usage error in every generating run, in any order
$ for o in -f -r -d ''; do tavrix $o -p 2001:db8:1:2:3:4::/96 hosts 2>err; echo "status $?"; head -2 err; done
$ tavrix -p 2001:db8::/48 -P 2001:db8:1:2::/65 -d hosts 2>err; echo "status $?"; head -1 err
$ tavrix -p 2001:db8:1:2::/68 -f hosts 2>err; echo "status $?"; head -1 err
--- file hosts
|www ::1 :1:
--- stdout
|status 1
|tavrix error: a prefix for host addresses may be at most 64 bits long: 2001:0db8:0001:0002:0003:0004:0000:0000/96
|
|status 1
|tavrix error: a prefix for host addresses may be at most 64 bits long: 2001:0db8:0001:0002:0003:0004:0000:0000/96
|
|status 1
|tavrix error: a prefix for host addresses may be at most 64 bits long: 2001:0db8:0001:0002:0003:0004:0000:0000/96
|
|status 1
|tavrix error: a prefix for host addresses may be at most 64 bits long: 2001:0db8:0001:0002:0003:0004:0000:0000/96
|
|status 1
|tavrix error: a prefix for host addresses may be at most 64 bits long: 2001:0db8:0001:0002:0000:0000:0000:0000/65
|status 1
|tavrix error: a prefix for host addresses may be at most 64 bits long: 2001:0db8:0001:0002:0000:0000:0000:0000/68

=== -p and -P refuse an address with bits set past its length, naming the prefix of that length
$ for p in 2001:db8:1::/32 2001:db8:0:f000::/50 2001:db8::/0 2001:db8::/1; do tavrix -f -p "$p" hosts 2>err; echo "status $?"; head -1 err; done
$ tavrix -d -p 2001:db8::/48 -P 2001:db8:ff01::/40 hosts 2>err; echo "status $?"; head -1 err
$ tavrix -f -S -p 2001:db8:0:c000::/50 -p 2001:db8::/32 hosts
--- file hosts
|h ::1 :1:
--- stdout
|status 1
|tavrix error: illegal prefix "2001:db8:1::/32": the address has bits set past its length /32 (the /32 it lies in is 2001:db8::/32)
|status 1
|tavrix error: illegal prefix "2001:db8:0:f000::/50": the address has bits set past its length /50 (the /50 it lies in is 2001:db8:0:c000::/50)
|status 1
|tavrix error: illegal prefix "2001:db8::/0": the address has bits set past its length /0 (the /0 it lies in is ::/0)
|status 1
|tavrix error: illegal prefix "2001:db8::/1": the address has bits set past its length /1 (the /1 it lies in is ::/1)
|status 1
|tavrix error: illegal prefix "2001:db8:ff01::/40": the address has bits set past its length /40 (the /40 it lies in is 2001:db8:ff00::/40)
|h                    		IN  AAAA	2001:db8:0:c001::1 
|h                    		IN  AAAA	2001:db8:0:1::1 

=== a prefix of 64 bits is fine; -R takes prefixes of any length as operands
$ tavrix -f -S -p 2001:db8:1:2::/64 hosts
$ tavrix -R 2001:db8:1:2:3::/80
--- file hosts
|www ::1 :0:
--- stdout
|www                  		IN  AAAA	2001:db8:1:2::1 
|3.0.0.0.2.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.

=== -o adds the final dot, and keeps one that is there
$ echo 'h ::1 :1:' | tavrix -r -o example -p 2001:db8::/48
$ echo 'h ::1 :1:' | tavrix -r --origin=example. -p 2001:db8::/48
--- stdout
|1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	h.example. 
|1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	h.example. 

=== -d alone gives the TTL 86400
$ echo 'h ::1 :1:' | tavrix -d -p 2001:db8::/48
--- stdout
|update add h.example.com. 	86400	IN AAAA 2001:db8:0:1::1
|send

=== -d then -t 1h gives 3600
$ echo 'h ::1 :1:' | tavrix -d -t 1h -p 2001:db8::/48
--- stdout
|update add h.example.com. 	3600	IN AAAA 2001:db8:0:1::1
|send

=== -t 1h then -d keeps 3600
$ echo 'h ::1 :1:' | tavrix -t 1h -d -p 2001:db8::/48
--- stdout
|update add h.example.com. 	3600	IN AAAA 2001:db8:0:1::1
|send

=== -t reads a TTL as BIND writes it: seconds alone, or units each once, largest first
$ for t in 3600 90s 1h30m 1w2d '<1d12h>' 2147483647s 3550w; do echo 'h ::1 :1:' | tavrix -f -t "$t" -p 2001:db8::/48; done
--- stdout
|h                    	   3600	IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:0001 
|h                    	     90	IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:0001 
|h                    	   5400	IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:0001 
|h                    	 777600	IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:0001 
|h                    	 129600	IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:0001 
|h                    	2147483647	IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:0001 
|h                    	2147040000	IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:0001 

=== a bad -t is a usage error naming the value, shown safely
$ for t in 1h30 30m1h 1h1h 1x 1H h '1 h' '<1h' '1h>' 0 0s 0h0m 2147483648s 3551w 1w2147483647s; do tavrix -t "$t" -p 2001:db8::/48 </dev/null 2>err; echo "status $?"; head -1 err; done
$ tavrix -t "$(printf '1h\001\351"\\')" </dev/null 2>err; head -1 err
$ tavrix -t 1hxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx </dev/null 2>err; head -1 err
--- stdout
|status 1
|tavrix error: -t "1h30": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)
|status 1
|tavrix error: -t "30m1h": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)
|status 1
|tavrix error: -t "1h1h": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)
|status 1
|tavrix error: -t "1x": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)
|status 1
|tavrix error: -t "1H": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)
|status 1
|tavrix error: -t "h": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)
|status 1
|tavrix error: -t "1 h": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)
|status 1
|tavrix error: -t "<1h": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)
|status 1
|tavrix error: -t "1h>": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)
|status 1
|tavrix error: -t "0": a ttl of 0 is refused (0 stands for no ttl)
|status 1
|tavrix error: -t "0s": a ttl of 0 is refused (0 stands for no ttl)
|status 1
|tavrix error: -t "0h0m": a ttl of 0 is refused (0 stands for no ttl)
|status 1
|tavrix error: -t "2147483648s": ttl out of range (at most 2147483647 seconds)
|status 1
|tavrix error: -t "3551w": ttl out of range (at most 2147483647 seconds)
|status 1
|tavrix error: -t "1w2147483647s": ttl out of range (at most 2147483647 seconds)
|tavrix error: -t "1h\x01\xe9\x22\x5c": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)
|tavrix error: -t "1hxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...": illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m)

=== -D without argument sets ';' as delimiter
$ printf 'h;::1;:1:\n' | tavrix -f -S -D -p 2001:db8::/48
--- stdout
|h                    		IN  AAAA	2001:db8:0:1::1 

=== --delim= with nothing turns the delimiter off
$ printf 'h;::1;:1:\n' | tavrix -f -S -D';' --delim= -p 2001:db8::/48
--- stderr
|hostidfromstr(): No mac address found near ";::1;:1: ..."
|parsehostline(): no hostid found near ";::1;:1: ..."
|tavrix: error parsing hostline in stdin line 1
--- status 127

=== the comment character and the delimiter may not be the same, in either order, nor -D the default '#'
$ for o in "-D; -C;" "-C; -D;" "-D#" "-C% --delim=%"; do tavrix -f $o -p 2001:db8::/48 hosts 2>err; echo "status $?"; head -1 err; done
$ printf 'h#::1#:1:\n' | tavrix -f -S -D# --comment= -p 2001:db8::/48
--- file hosts
|h ::1 :1:
--- stdout
|status 1
|tavrix error: the comment character and the delimiter may not be the same: both are ';'
|status 1
|tavrix error: the comment character and the delimiter may not be the same: both are ';'
|status 1
|tavrix error: the comment character and the delimiter may not be the same: both are '#'
|status 1
|tavrix error: the comment character and the delimiter may not be the same: both are '%'
|h                    		IN  AAAA	2001:db8:0:1::1 

=== -C and -D take one character that is no letter, digit or white space; the value is quoted safely
$ for o in '-C ' "--comment=$(printf '\t')" '-C;;' -Cx -C7 "-D " -D,x -Dab -D5 $'-D\xe9' $'-C\x1b'; do tavrix -f "$o" -p 2001:db8::/48 hosts 2>err; echo "status $?"; head -1 err; done
--- file hosts
|h ::1 :1:
--- stdout
|status 1
|tavrix error: illegal comment character " ": -C takes one character that is no letter, digit or white space
|status 1
|tavrix error: illegal comment character "\t": -C takes one character that is no letter, digit or white space
|status 1
|tavrix error: illegal comment character ";;": -C takes one character that is no letter, digit or white space
|status 1
|tavrix error: illegal comment character "x": -C takes one character that is no letter, digit or white space
|status 1
|tavrix error: illegal comment character "7": -C takes one character that is no letter, digit or white space
|status 1
|tavrix error: illegal delimiter " ": -D takes one character that is no letter, digit or white space
|status 1
|tavrix error: illegal delimiter ",x": -D takes one character that is no letter, digit or white space
|status 1
|tavrix error: illegal delimiter "ab": -D takes one character that is no letter, digit or white space
|status 1
|tavrix error: illegal delimiter "5": -D takes one character that is no letter, digit or white space
|status 1
|tavrix error: illegal delimiter "\xe9": -D takes one character that is no letter, digit or white space
|status 1
|tavrix error: illegal comment character "\x1b": -C takes one character that is no letter, digit or white space

=== -C with an empty argument turns comments off
$ printf '# c\nh ::1 :1:\n' | tavrix -f -S --comment= -p 2001:db8::/48
--- stderr
|hostidfromstr(): No mac address found near "# c ..."
|parsehostline(): no hostid found near "# c ..."
|tavrix: error parsing hostline in stdin line 1
--- status 127

=== -C with an empty argument after -D turns comments off
$ printf '#c ::1 :1:\n' | tavrix -f -S -D';' --comment= -p 2001:db8::/48
--- stderr
|hostidfromstr(): No mac address found near "#c ::1 :1: ..."
|parsehostline(): no hostid found near "#c ::1 :1: ..."
|tavrix: error parsing hostline in stdin line 1
--- status 127

=== -C without its character attached is a usage error: a separate argument would be an operand
$ tavrix -f -S -C '%' -p 2001:db8::/48 hosts 2>err; s=$?; head -1 err; exit $s
--- file hosts
|h ::1 :1:
--- stdout
|tavrix error: option -C takes its character attached, as in -C% or --comment=%
--- status 1

=== long option names
$ echo 'h ::1 :1:' | tavrix --forward --squeeze --full-squeeze --prefix=2001:db8:1::/48 --prefix-add=2001:db8:2::/48 --add-prefix 2001:db8:3::/48
$ echo 'h ::1 :1:' | tavrix --ddns-update --lookup=h --ttl=1m --prefix-remove=2001:db8:4::/48 --prefix-del 2001:db8:5::/48 --del-prefix=2001:db8:6::/48
$ echo 'h ::1 :1:' | tavrix --reverse --bits=64 --origin=o --verbose -p 2001:db8::/48
$ tavrix --revzone 2001:db8::/48; tavrix --version 2>&1 | head -1
--- stdout
|h                    		IN  AAAA	2001:db8:1:1::1 
|h                    		IN  AAAA	2001:db8:2:1::1 
|h                    		IN  AAAA	2001:db8:3:1::1 
|update del h.example.com. 		IN AAAA 2001:db8:4:1::1
|update del h.example.com. 		IN AAAA 2001:db8:5:1::1
|update del h.example.com. 		IN AAAA 2001:db8:6:1::1
|send
|1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0          IN  PTR	h.o. ; subnetid: 0001
|0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.
|tavrix version v1.3, free software without any warranty

=== -s squeezes, -s -s squeezes fully
$ echo 'h ::1 :1:' | tavrix -f -p 2001:db8::/48
$ echo 'h ::1 :1:' | tavrix -f -s -p 2001:db8::/48
$ echo 'h ::1 :1:' | tavrix -f -s -s -p 2001:db8::/48
--- stdout
|h                    		IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:0001 
|h                    		IN  AAAA	2001:db8:0:1:0:0:0:1 
|h                    		IN  AAAA	2001:db8:0:1::1 

=== an option the mode has no use for is a usage error naming it, never ignored
$ t() { tavrix "$@" 2>err; echo "status $?"; head -1 err; }
$ for o in -f -r -d -w -a -s -S -t1h -D -C% -ox -p2001:db8::/48 -P2001:db8::/48 -6192.0.2.1 -lwww --check-names=warn -z; do t -R "$o" 2001:db8::/48; done
$ t -f -l www -p 2001:db8::/48 hosts
$ t -P 2001:db8::/48 -p 2001:db8:1::/48 hosts
$ t -f -b 64 -p 2001:db8::/48 hosts
$ t -d -b 64 -p 2001:db8::/48 hosts
$ t -r -s -p 2001:db8::/48 hosts
$ t -d -S -p 2001:db8::/48 hosts
$ t -f -w -a -p 2001:db8::/48 hosts
--- file hosts
|www ::1 :1:
--- stdout
|status 1
|tavrix error: option -f has no effect with -R, which reads no host file
|status 1
|tavrix error: option -r has no effect with -R, which reads no host file
|status 1
|tavrix error: option -d has no effect with -R, which reads no host file
|status 1
|tavrix error: option -w has no effect with -R, which reads no host file
|status 1
|tavrix error: option -a has no effect with -R, which reads no host file
|status 1
|tavrix error: option -s has no effect with -R, which reads no host file
|status 1
|tavrix error: option -S has no effect with -R, which reads no host file
|status 1
|tavrix error: option -t has no effect with -R, which reads no host file
|status 1
|tavrix error: option -D has no effect with -R, which reads no host file
|status 1
|tavrix error: option -C has no effect with -R, which reads no host file
|status 1
|tavrix error: option -o has no effect with -R, which reads no host file
|status 1
|tavrix error: option -p has no effect with -R, which reads no host file
|status 1
|tavrix error: option -P has no effect with -R, which reads no host file
|status 1
|tavrix error: option -6 has no effect with -R, which reads no host file
|status 1
|tavrix error: option -l has no effect with -R, which reads no host file
|status 1
|tavrix error: option -c has no effect with -R, which reads no host file
|status 1
|tavrix error: option -z has no effect with -R, which reads no host file
|status 1
|tavrix error: option -l has no effect without -d: it selects the hosts of update commands
|status 1
|tavrix error: option -P has no effect without -d: it names prefixes to delete in update commands
|status 1
|tavrix error: option -b has no effect: the run writes no reverse records
|status 1
|tavrix error: option -b has no effect: the run writes no reverse records
|status 1
|tavrix error: option -s has no effect: the run writes no forward records
|status 1
|tavrix error: option -S has no effect with -d: update commands always have the shortest address form
|status 1
|tavrix error: options -w and -a exclude each other

=== options every mode uses stay allowed: -v with -R, -f with -d, -b with -d -r, -s with -f -r
$ tavrix -R -v -b 48 2001:db8::/48
$ tavrix -d -f -p 2001:db8::/48 hosts
$ tavrix -d -r -b 64 -p 2001:db8::/48 hosts | grep -c ip6.arpa
$ tavrix -f -r -S -p 2001:db8::/48 hosts
--- file hosts
|www ::1 :1:
--- stdout
|0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.
|update add www.example.com. 	86400	IN AAAA 2001:db8:0:1::1
|send
|1
|www                  		IN  AAAA	2001:db8:0:1::1 
|1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	www.example.com. 
