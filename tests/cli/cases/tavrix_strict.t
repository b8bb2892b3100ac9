# A host file means exactly what it says: whatever could be read two ways
# (a scope list without brackets, text after the fields, a subnet ID the
# prefix cuts, a continuation line that would leave the host, a TTL the
# reader would guess at, a name BIND refuses) fails its line.

=== only a scope list may follow the subnet ID: a bare word, parentheses, braces or a list without brackets fail the host line
$ for s in 'intern' '(intern)' '{intern}' 'intern,extern' '<1h>'; do printf '%%%%SCOPE\nintern intern int 2001:db8:1::/48\nextern extern * 2001:db8:2::/48\n%%%%HOST\nsecret ::1 :1: %s\n' "$s" > hosts; tavrix -f -S -p 2001:db8:1::/48 -p 2001:db8:2::/48 hosts; echo "status $?"; done
--- stdout
|status 127
|status 127
|status 127
|status 127
|status 127
--- stderr
|parsehostline(): only a scope list or a comment may follow the subnet ID, found near "intern ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): only a scope list or a comment may follow the subnet ID, found near "(intern) ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): only a scope list or a comment may follow the subnet ID, found near "{intern} ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): only a scope list or a comment may follow the subnet ID, found near "intern,ext ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): only a scope list or a comment may follow the subnet ID, found near "<1h> ..."
|tavrix: error parsing hostline in hosts line 5

=== after the scope list only blanks or a comment may follow; the list needs its "]" on the line
$ for s in '[intern] [extern]' '[intern] junk' '[intern' '[intern # x]' '[intern]]'; do printf '%%%%SCOPE\nintern intern int 2001:db8:1::/48\nextern extern * 2001:db8:2::/48\n%%%%HOST\nvpn ::3 :1: %s\n' "$s" > hosts; tavrix -f -S -p 2001:db8:1::/48 -p 2001:db8:2::/48 hosts; echo "status $?"; done
--- stdout
|status 127
|status 127
|status 127
|status 127
|status 127
--- stderr
|parsehostline(): only a comment may follow the scope list, found near "[extern] ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): only a comment may follow the scope list, found near "junk ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): scope list without "]" near "[intern ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): illegal scope name found near "# x] ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): only a comment may follow the scope list, found near "] ..."
|tavrix: error parsing hostline in hosts line 5

=== a comment may follow the subnet ID or the list, with or without blanks; -C chooses its character
$ tavrix -f -S -p 2001:db8:1::/48 -p 2001:db8:2::/48 hosts
$ tavrix -f -S -C'!' -p 2001:db8:1::/48 -p 2001:db8:2::/48 pct
--- file hosts
|%%SCOPE
|intern intern int 2001:db8:1::/48
|extern extern * 2001:db8:2::/48
|%%HOST
|a ::a :1: # all scopes
|b ::b :1:# all scopes
|c ::c :1: [intern]# internal only
|d ::d :1: [ extern ]	 # external only
--- file pct
|%%SCOPE
|intern intern int 2001:db8:1::/48
|%%HOST
|a ::a :1: [intern] ! internal only
|b ::b :1: [intern] # not a comment with -C!
--- stdout
|a                    		IN  AAAA	2001:db8:1:1::a 
|a                    		IN  AAAA	2001:db8:2:1::a 
|b                    		IN  AAAA	2001:db8:1:1::b 
|b                    		IN  AAAA	2001:db8:2:1::b 
|c                    		IN  AAAA	2001:db8:1:1::c 
|d                    		IN  AAAA	2001:db8:2:1::d 
|a                    		IN  AAAA	2001:db8:1:1::a 
|a                    		IN  AAAA	2001:db8:2:1::a 
--- stderr
|parsehostline(): only a comment may follow the scope list, found near "# not a co ..."
|tavrix: error parsing hostline in pct line 5
--- status 127

=== "," and white space both separate the names of a list; the echo shows them joined by ","
$ tavrix -f -S -v -v -p 2001:db8:1::/48 -p 2001:db8:2::/48 -p 2001:db8:3::/48 hosts
--- file hosts
|%%SCOPE
|intern intern int 2001:db8:1::/48
|extern extern * 2001:db8:2::/48
|lab lab lab 2001:db8:3::/48
|%%HOST
|a ::a :1: [intern extern]
|b ::b :1: [	intern ,	lab  ]
|c ::c :1: [extern,,lab]
|d ::d :1: []
--- stdout
|; a	::0000:0000:0000:000a	:0001:	[intern,extern]
|a                    		IN  AAAA	2001:db8:1:1::a 
|a                    		IN  AAAA	2001:db8:2:1::a 
|; b	::0000:0000:0000:000b	:0001:	[intern,lab]
|b                    		IN  AAAA	2001:db8:1:1::b 
|b                    		IN  AAAA	2001:db8:3:1::b 
|; c	::0000:0000:0000:000c	:0001:	[extern,lab]
|c                    		IN  AAAA	2001:db8:2:1::c 
|c                    		IN  AAAA	2001:db8:3:1::c 
|; d	::0000:0000:0000:000d	:0001:	[]

=== a scope list name must be a scope name or "*"
$ for s in '[intern;extern]' '[*x]' '[-lab]' '[intern,"extern"]'; do printf '%%%%SCOPE\nintern intern int 2001:db8:1::/48\nextern extern * 2001:db8:2::/48\n%%%%HOST\nx ::1 :1: %s\n' "$s" > hosts; tavrix -f -S -p 2001:db8:1::/48 hosts; echo "status $?"; done
--- stdout
|status 127
|status 127
|status 127
|status 127
--- stderr
|parsehostline(): illegal scope name found near "intern;ext ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): illegal scope name found near "*x] ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): illegal scope name found near "-lab] ..."
|tavrix: error parsing hostline in hosts line 5
|parsehostline(): illegal scope name found near "\x22extern\x22] ..."
|tavrix: error parsing hostline in hosts line 5

=== a scope list of 128 characters is read, a longer one fails the line
$ { printf '%%%%SCOPE\nintern intern int 2001:db8:1::/48\nab ab ab 2001:db8:2::/48\nabc abc abc 2001:db8:3::/48\n%%%%HOST\nx ::1 :1: ['; for i in $(seq 18); do printf 'intern,'; done; printf 'ab]\n'; } > ok
$ { printf '%%%%SCOPE\nintern intern int 2001:db8:1::/48\nab ab ab 2001:db8:2::/48\nabc abc abc 2001:db8:3::/48\n%%%%HOST\nx ::1 :1: ['; for i in $(seq 18); do printf 'intern,'; done; printf 'abc]\n'; } > long
$ tavrix -f -S -p 2001:db8:1::/48 ok; tavrix -f -S -p 2001:db8:1::/48 long
--- stdout
|x                    		IN  AAAA	2001:db8:1:1::1 
--- stderr
|ok line 3: scope "ab" with prefix 2001:db8:2::/48 binds no prefix: no -p, -P or -6 prefix lies inside it
|ok line 4: scope "abc" with prefix 2001:db8:3::/48 binds no prefix: no -p, -P or -6 prefix lies inside it
|parsehostline(): scope list longer than 128 characters
|tavrix: error parsing hostline in long line 6
--- status 127

=== a %%SCOPE section after the hosts fails the first host naming a scope, and with -w changes no file
$ printf 'old\n' > zkd_intern.int.example.com.; printf 'old\n' > zkd_extern.example.com.
$ tavrix -f -w -S -p 2001:db8:1::/48 -p 2001:db8:2::/48 hosts; echo "status $?"; ls
--- file hosts
|www ::1 :1:
|secret ::2 :1: [intern]
|%%SCOPE
|intern intern int 2001:db8:1::/48
|extern extern * 2001:db8:2::/48
--- expect-file zkd_intern.int.example.com.
|old
--- expect-file zkd_extern.example.com.
|old
--- no-file zkd.example.com.
--- stdout
|status 127
|hosts
|zkd_extern.example.com.
|zkd_intern.int.example.com.
--- stderr
|parsehostline(): no %%SCOPE line read so far defines the scope "intern"
|tavrix: error parsing hostline in hosts line 2

=== a subnet ID with bits that a /56 or /60 prefix covers fails the host line, naming host, subnet ID and prefix
$ tavrix -f -S -p 2001:db8::/48 -p 2001:db8:ff00:100::/56 hosts; echo "status $?"
$ tavrix -f -S -p 2001:db8:ff00:ff00::/60 hosts60; echo "status $?"
--- file hosts
|fw ::1 :1:
|ok ::2 :ff:
|lab ::1 :101:
--- file hosts60
|a ::1 :f:
|b ::1 :ff01:
--- stdout
|fw                   		IN  AAAA	2001:db8:0:1::1 
|fw                   		IN  AAAA	2001:db8:ff00:101::1 
|ok                   		IN  AAAA	2001:db8:0:ff::2 
|ok                   		IN  AAAA	2001:db8:ff00:1ff::2 
|status 127
|a                    		IN  AAAA	2001:db8:ff00:ff0f::1 
|status 127
--- stderr
|parsehostfile(): host "lab": subnet ID :101: has bits that the prefix 2001:db8:ff00:100::/56 covers (a /56 keeps 8 bits of the subnet ID)
|tavrix: error parsing hostline in hosts line 3
|parsehostfile(): host "b": subnet ID :ff01: has bits that the prefix 2001:db8:ff00:ff00::/60 covers (a /60 keeps 4 bits of the subnet ID)
|tavrix: error parsing hostline in hosts60 line 2

=== a host not in the scope of a long prefix may have any subnet ID; a /48 and shorter keep every bit
$ tavrix -f -S -p 2001:db8:1::/48 -p 2001:db8:2:100::/56 -p 2001:db8::/32 hosts
--- file hosts
|%%SCOPE
|narrow narrow narrow 2001:db8:2:100::/56
|%%HOST
|wide ::1 :ffff: []
|n ::2 :7: [narrow]
--- stdout
|wide                 		IN  AAAA	2001:db8:1:ffff::1 
|wide                 		IN  AAAA	2001:db8:0:ffff::1 
|n                    		IN  AAAA	2001:db8:1:7::2 
|n                    		IN  AAAA	2001:db8:2:107::2 
|n                    		IN  AAAA	2001:db8:0:7::2 
--- stderr
|prefix 2001:db8:1::/48 lies in no scope: every host gets records for it in the files without view
|prefix 2001:db8::/32 lies in no scope: every host gets records for it in the files without view

=== text after "^" must begin with a blank or a tab: a record or directive would reach column 0
$ for c in 'IN MX 10 mail' '$ORIGIN x.' '$INCLUDE /etc/hostname' 'ftp IN CNAME www'; do printf 'www ::1 :1:\n^\tIN TXT "ok"\n^%s\nnext ::2 :2:\n' "$c" > hosts; tavrix -f -S -p 2001:db8::/48 hosts; echo "status $?"; done
--- stdout
|status 127
|status 127
|status 127
|status 127
--- stderr
|parsehostfile(): continuation line 3 in hosts does not begin with a blank or a tab after "^"
|tavrix: error parsing hostline in hosts line 1
|parsehostfile(): continuation line 3 in hosts does not begin with a blank or a tab after "^"
|tavrix: error parsing hostline in hosts line 1
|parsehostfile(): continuation line 3 in hosts does not begin with a blank or a tab after "^"
|tavrix: error parsing hostline in hosts line 1
|parsehostfile(): continuation line 3 in hosts does not begin with a blank or a tab after "^"
|tavrix: error parsing hostline in hosts line 1

=== a continuation line must not hold the comment character outside double quotes; ";" comments, quoted and escaped ones are fine
$ tavrix -f -S -p 2001:db8::/48 bad; echo "status $?"
$ tavrix -f -S -p 2001:db8::/48 good
--- file bad
|www ::1 :1:
|^	IN MX 10 mail   # backup MX
--- file good
|www ::1 :1:
|^	IN MX 10 mail   ; backup MX
|^	IN TXT "room #1" "a \" # b"
|^	IN TYPE65534 \# 1 01
|^
|^ IN TXT "two"
--- stdout
|status 127
|www                  		IN  AAAA	2001:db8:0:1::1 
|	IN MX 10 mail   ; backup MX
|	IN TXT "room #1" "a \" # b"
|	IN TYPE65534 \# 1 01
|
| IN TXT "two"
--- stderr
|parsehostfile(): continuation line 2 in bad holds the comment character '#' outside double quotes
|tavrix: error parsing hostline in bad line 1

=== quotes close on their line and parentheses within the host's continuation lines: the next host's records must not become this one's text
$ tavrix -f -S -p 2001:db8::/48 bad; echo "status $?"
$ tavrix -f -S -p 2001:db8::/48 good
--- file bad
|mail ::1 :1:
|^	IN TXT ( "a"
|www ::2 :1:
|^	)
|ftp ::3 :1:
|^	IN TXT "open
|ns ::4 :1:
|^	IN TXT ("a" ; comment )
--- file good
|mail ::1 :1:
|^	IN TXT ( "a"
|^	  "b ( c" \) ) ; (
--- stdout
|status 127
|mail                 		IN  AAAA	2001:db8:0:1::1 
|	IN TXT ( "a"
|	  "b ( c" \) ) ; (
--- stderr
|parsehostfile(): continuation line 2 in bad opens a parenthesis that no continuation line of the host closes
|tavrix: error parsing hostline in bad line 1
|parsehostfile(): continuation line 4 in bad closes a parenthesis that is not open
|tavrix: error parsing hostline in bad line 3
|parsehostfile(): continuation line 6 in bad leaves a double quote open
|tavrix: error parsing hostline in bad line 5
|parsehostfile(): continuation line 8 in bad opens a parenthesis that no continuation line of the host closes
|tavrix: error parsing hostline in bad line 7

=== subnet names longer than 15 characters are refused, never cut
$ tavrix -f -S -p 2001:db8::/48 hosts
--- file hosts
|%%SUBNET
|building-a-flr1 :1:
|building-a-floor1 :1:
|building-a-floor2 :2:
--- stderr
|parsesubnetline(): subnet name "building-a-floor1" longer than 15 characters
|tavrix: error parsing subnetline in hosts line 3
|parsesubnetline(): subnet name "building-a-floor2" longer than 15 characters
|tavrix: error parsing subnetline in hosts line 4
--- status 127

=== a subnet defined again with another ID fails, naming the first definition; the same ID again is harmless
$ tavrix -f -S -p 2001:db8::/48 same
$ tavrix -f -S -p 2001:db8::/48 first other; echo "status $?"
--- file same
|%%SUBNET
|lan :1:
|lan :0001:
|%%HOST
|www ::1 lan
--- file first
|%%SUBNET
|lan :1:
--- file other
|%%SUBNET
|# the office
|lan :2:
--- stdout
|www                  		IN  AAAA	2001:db8:0:1::1 
|status 127
--- stderr
|parsesubnetline(): subnet "lan" is defined in first line 2 with the subnet ID :1:
|tavrix: error parsing subnetline in other line 3

=== text after the subnet ID of a subnet line or the prefix of a scope line fails it, unless it is a comment
$ printf '%%%%SUBNET\nlan :1: junk :2:\n' > subnet; printf '%%%%SCOPE\nint int int 2001:db8::/48 2001:db8:1::/48\n' > scope
$ tavrix -f -p 2001:db8::/48 subnet; echo "status $?"; tavrix -f -p 2001:db8::/48 scope; echo "status $?"
$ tavrix -f -S -p 2001:db8::/48 ok
--- file ok
|%%SUBNET
|lan :1: # the office
|wan :2:#
|%%SCOPE
|int int int 2001:db8::/48 # internal
|%%HOST
|a ::1 lan
|b ::2 wan [int]
--- stdout
|status 127
|status 127
|a                    		IN  AAAA	2001:db8:0:1::1 
|b                    		IN  AAAA	2001:db8:0:2::2 
--- stderr
|parsesubnetline(): only a comment may follow the subnet ID, found near "junk :2: ..."
|tavrix: error parsing subnetline in subnet line 2
|parsescopeline(): only a comment may follow the prefix, found near "2001:db8:1 ..."
|tavrix: error parsing scopeline in scope line 2

=== a host TTL is read as BIND writes it, between "<" and ">"
$ tavrix -f -S -p 2001:db8::/48 hosts
--- file hosts
|a <1h30m> ::1 :1:
|b <1w2d> ::2 :1:
|c <3600> ::3 :1:
|d <2h>::4 :1:
--- stdout
|a                    	   5400	IN  AAAA	2001:db8:0:1::1 
|b                    	 777600	IN  AAAA	2001:db8:0:1::2 
|c                    	   3600	IN  AAAA	2001:db8:0:1::3 
|d                    	   7200	IN  AAAA	2001:db8:0:1::4 

=== a host TTL out of order, without ">", without a number, of 0 or after the subnet ID fails the line
$ for t in '<1h> ::1 :1:' '<30m1h> ::1 :1:' '<1h1h> ::1 :1:' '<10s ::3 :1:' '<s> ::4 :1:' '<0s> ::4 :1:' '<0> ::4 :1:' '<2147483648> ::4 :1:' '::1 :1: <1h>' '<1h 30m> ::1 :1:'; do echo "www $t" | tavrix -f -S -t 1h -p 2001:db8::/48; echo "status $?"; done
--- stdout
|www                  	   3600	IN  AAAA	2001:db8:0:1::1 
|status 0
|status 127
|status 127
|status 127
|status 127
|status 127
|status 127
|status 127
|status 127
|status 127
--- stderr
|parsehostline(): illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m) near "<30m1h> :: ..."
|tavrix: error parsing hostline in stdin line 1
|parsehostline(): illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m) near "<1h1h> ::1 ..."
|tavrix: error parsing hostline in stdin line 1
|parsehostline(): illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m) near "<10s ::3 : ..."
|tavrix: error parsing hostline in stdin line 1
|parsehostline(): illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m) near "<s> ::4 :1 ..."
|tavrix: error parsing hostline in stdin line 1
|parsehostline(): a ttl of 0 is refused (0 stands for no ttl) near "<0s> ::4 : ..."
|tavrix: error parsing hostline in stdin line 1
|parsehostline(): a ttl of 0 is refused (0 stands for no ttl) near "<0> ::4 :1 ..."
|tavrix: error parsing hostline in stdin line 1
|parsehostline(): ttl out of range (at most 2147483647 seconds) near "<214748364 ..."
|tavrix: error parsing hostline in stdin line 1
|parsehostline(): only a scope list or a comment may follow the subnet ID, found near "<1h> ..."
|tavrix: error parsing hostline in stdin line 1
|parsehostline(): illegal ttl (a number of seconds, or numbers with the units w d h m s, each once, largest first: 1h30m) near "<1h 30m> : ..."
|tavrix: error parsing hostline in stdin line 1

=== a host name BIND's check-names refuses fails its line in every mode by default
$ tavrix -f -p 2001:db8::/48 hosts; echo "status $?"
$ tavrix -r -p 2001:db8::/48 hosts; echo "status $?"
$ tavrix -d -p 2001:db8::/48 hosts; echo "status $?"
--- file hosts
|www ::1 :1:
|my_host ::2 :1:
--- stdout
|www                  		IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:0001 
|status 127
|1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	www.example.com. 
|status 127
|status 127
--- stderr
|hosts line 2: "my_host" is no host name ("_", or "-" at the start or end of a label): BIND's check-names refuses it (--check-names=warn lets it pass)
|tavrix: error parsing hostline in hosts line 2
|hosts line 2: "my_host" is no host name ("_", or "-" at the start or end of a label): BIND's check-names refuses it (--check-names=warn lets it pass)
|tavrix: error parsing hostline in hosts line 2
|hosts line 2: "my_host" is no host name ("_", or "-" at the start or end of a label): BIND's check-names refuses it (--check-names=warn lets it pass)
|tavrix: error parsing hostline in hosts line 2
|tavrix: no update was written

=== --check-names=warn writes the name with a warning, ignore without; -c is its short form
$ tavrix -f -S --check-names=warn -p 2001:db8::/48 hosts; echo "status $?"
$ tavrix -f -S -c ignore -p 2001:db8::/48 hosts; echo "status $?"
$ tavrix -f -S -c fail -p 2001:db8::/48 hosts; echo "status $?"
--- file hosts
|my_host ::2 :1:
--- stdout
|my_host              		IN  AAAA	2001:db8:0:1::2 
|status 0
|my_host              		IN  AAAA	2001:db8:0:1::2 
|status 0
|status 127
--- stderr
|hosts line 1: "my_host" is no host name ("_", or "-" at the start or end of a label): BIND's check-names refuses it
|hosts line 1: "my_host" is no host name ("_", or "-" at the start or end of a label): BIND's check-names refuses it (--check-names=warn lets it pass)
|tavrix: error parsing hostline in hosts line 1

=== a scope domain or -o that BIND's check-names refuses fails by default
$ printf '%%%%SCOPE\nint internal _int 2001:db8::/48\n' > scope
$ tavrix -f -p 2001:db8::/48 scope; echo "status $?"
$ tavrix -f -o my_lab -p 2001:db8::/48 </dev/null 2>err; echo "status $?"; head -1 err
--- stdout
|status 127
|status 1
|tavrix error: illegal origin "my_lab": no host name ("_", or "-" at the start or end of a label), which BIND's check-names refuses (--check-names=warn lets it pass)
--- stderr
|scope line 2: "_int.example.com." is no host name ("_", or "-" at the start or end of a label): BIND's check-names refuses it (--check-names=warn lets it pass)
|tavrix: error parsing scopeline in scope line 2

=== --check-names takes fail, warn or ignore only
$ tavrix --check-names=Warn -p 2001:db8::/48 </dev/null 2>err; echo "status $?"; head -1 err
$ tavrix -c -p 2001:db8::/48 </dev/null 2>err; echo "status $?"; head -1 err
--- stdout
|status 1
|tavrix error: --check-names takes fail, warn or ignore
|status 1
|tavrix error: --check-names takes fail, warn or ignore

=== a delete prefix of /56 checks the subnet IDs in update mode, the only mode that takes -P
$ tavrix -f -S -p 2001:db8::/48 -P 2001:db8:ff00:100::/56 hosts 2>err; echo "status $?"; head -1 err
$ tavrix -d -p 2001:db8::/48 -P 2001:db8:ff00:100::/56 hosts; echo "status $?"
--- file hosts
|lab ::1 :101:
--- stdout
|status 1
|tavrix error: option -P has no effect without -d: it names prefixes to delete in update commands
|status 127
--- stderr
|parsehostfile(): host "lab": subnet ID :101: has bits that the prefix 2001:db8:ff00:100::/56 covers (a /56 keeps 8 bits of the subnet ID)
|tavrix: error parsing hostline in hosts line 1
|tavrix: no update was written
