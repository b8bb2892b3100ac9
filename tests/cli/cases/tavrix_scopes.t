# Scopes and prefixes: split horizon (several scopes on one prefix), reverse
# files that would mix two reverse zones, -z, the warnings about scopes and
# prefixes bound to nothing, and the -v list of files not written.

=== split horizon: every scope on a prefix gives the host its records, in the order of the scope lines
$ tavrix -S -p 2001:db8::/48 hosts
--- file hosts
|%%SCOPE
|intern internal example.com. 2001:db8::/48
|extern external example.com. 2001:db8::/48
|%%HOST
|www ::80 :1: [intern,extern]
|mail ::25 :1:
|pc ::a :2: [intern]
--- stdout
|www                  		IN  AAAA	2001:db8:0:1::80 
|0.8.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	www.example.com. 
|www                  		IN  AAAA	2001:db8:0:1::80 
|0.8.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	www.example.com. 
|mail                 		IN  AAAA	2001:db8:0:1::25 
|5.2.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	mail.example.com. 
|mail                 		IN  AAAA	2001:db8:0:1::25 
|5.2.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	mail.example.com. 
|pc                   		IN  AAAA	2001:db8:0:2::a 
|a.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.2.0.0.0          IN  PTR	pc.example.com. 

=== split horizon with -w: each view gets its files, with the extra records once per view
$ tavrix -w -S -p 2001:db8::/48 hosts; ls
--- file hosts
|%%SCOPE
|intern internal example.com. 2001:db8::/32
|extern external example.com. 2001:db8::/48
|%%HOST
|www ::80 :1: [intern,extern]
|^	IN TXT "web"
|pc ::a :2: [intern]
--- stdout
|hosts
|zkd_external.example.com.
|zkd_internal.example.com.
|zkr_external.0
|zkr_internal.0
--- expect-file zkd_internal.example.com.
|www                  		IN  AAAA	2001:db8:0:1::80 
|	IN TXT "web"
|pc                   		IN  AAAA	2001:db8:0:2::a 
--- expect-file zkd_external.example.com.
|www                  		IN  AAAA	2001:db8:0:1::80 
|	IN TXT "web"
--- expect-file zkr_internal.0
|0.8.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	www.example.com. 
|a.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.2.0.0.0          IN  PTR	pc.example.com. 
--- expect-file zkr_external.0
|0.8.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	www.example.com. 

=== split horizon with -w and no host of a view: its forward file is written empty
$ tavrix -w -f -S -p 2001:db8::/48 hosts; wc -c zk*
--- file hosts
|%%SCOPE
|intern internal example.com. 2001:db8::/48
|extern external example.com. 2001:db8::/48
|%%HOST
|pc ::a :2: [intern]
--- stdout
| 0 zkd_external.example.com.
|49 zkd_internal.example.com.
|49 total

=== update mode knows no views: scopes of one domain on a prefix give its commands once
$ tavrix -d -p 2001:db8::/48 hosts
--- file hosts
|%%SCOPE
|intern internal example.com. 2001:db8::/48
|extern external example.com. 2001:db8::/48
|lab lab lab 2001:db8::/48
|%%HOST
|www ::80 :1: [intern,extern,lab]
|pc ::a :2: [extern]
--- stdout
|update add www.example.com. 	86400	IN AAAA 2001:db8:0:1::80
|update add pc.example.com. 	86400	IN AAAA 2001:db8:0:2::a
|send
|update add www.lab.example.com. 	86400	IN AAAA 2001:db8:0:1::80
|send

=== two prefixes of one view would mix two reverse zones in one file: the run is refused and no file changes
$ echo old > zkr_external.0; tavrix -w -r -p 2001:db8:4a00::/48 -p 3fff:40:a00::/48 hosts; echo "status $?"; ls; cat zkr_external.0
$ tavrix -a -r -b 64 -p 2001:db8:4a00::/48 -p 3fff:40:a00::/48 hosts; echo "status $?"; ls
--- file hosts
|%%SCOPE
|ext external example.com. 2001:db8::/32
|new external example.com. 3fff::/16
|%%HOST
|www ::80 :1:
--- stdout
|status 127
|hosts
|zkr_external.0
|old
|status 127
|hosts
|zkr_external.0
--- stderr
|tavrix: prefixes 2001:db8:4a00::/48 and 3fff:40:a00::/48 would both write reverse records into zkr_external.0, each relative to a reverse zone of its own: with -z (--zone-files) every reverse zone gets a file of its own
|tavrix: prefixes 2001:db8:4a00::/48 and 3fff:40:a00::/48 would both write reverse records into zkr_external.0001, each relative to a reverse zone of its own: with -z (--zone-files) every reverse zone gets a file of its own

=== prefixes whose records lie in one reverse zone share its file
$ tavrix -w -r -p 2001:db8::/48 -p 2001:db8:0:5::/64 hosts; cat zkr.0
--- file hosts
|www ::80 :0:
--- stdout
|0.8.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0          IN  PTR	www.example.com. 
|0.8.0.0.0.0.0.0.0.0.0.0.0.0.0.0.5.0.0.0          IN  PTR	www.example.com. 

=== -z: a renumbering run writes one reverse file per reverse zone
$ tavrix -w -r -z -p 2001:db8:4a00::/48 -p 3fff:40:a00::/48 hosts; ls
$ mkdir b64; cd b64; tavrix --write --reverse --zone-files -b 64 -p 2001:db8:4a00::/48 -p 3fff:40:a00::/48 ../hosts; ls
--- file hosts
|%%SCOPE
|ext external example.com. 2001:db8::/32
|new external example.com. 3fff::/16
|%%HOST
|www ::80 :1:
|ns ::53 :2:
--- stdout
|hosts
|zkr_external.0.0.a.0.0.4.0.0.f.f.f.3.ip6.arpa
|zkr_external.0.0.a.4.8.b.d.0.1.0.0.2.ip6.arpa
|zkr_external.1.0.0.0.0.0.a.0.0.4.0.0.f.f.f.3.ip6.arpa
|zkr_external.1.0.0.0.0.0.a.4.8.b.d.0.1.0.0.2.ip6.arpa
|zkr_external.2.0.0.0.0.0.a.0.0.4.0.0.f.f.f.3.ip6.arpa
|zkr_external.2.0.0.0.0.0.a.4.8.b.d.0.1.0.0.2.ip6.arpa
--- expect-file zkr_external.0.0.a.4.8.b.d.0.1.0.0.2.ip6.arpa
|0.8.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	www.example.com. 
|3.5.0.0.0.0.0.0.0.0.0.0.0.0.0.0.2.0.0.0          IN  PTR	ns.example.com. 
--- expect-file zkr_external.0.0.a.0.0.4.0.0.f.f.f.3.ip6.arpa
|0.8.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	www.example.com. 
|3.5.0.0.0.0.0.0.0.0.0.0.0.0.0.0.2.0.0.0          IN  PTR	ns.example.com. 
--- expect-file b64/zkr_external.2.0.0.0.0.0.a.0.0.4.0.0.f.f.f.3.ip6.arpa
|3.5.0.0.0.0.0.0.0.0.0.0.0.0.0.0          IN  PTR	ns.example.com. ; subnetid: 0002

=== -z names the zone of a file without view, here with the split inside the subnet ID
$ tavrix -w -r -z -b 52 -p 2001:db8::/48 hosts; ls zk*
--- file hosts
|www ::80 :1234:
--- stdout
|zkr.1.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa
--- expect-file zkr.1.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa
|0.8.0.0.0.0.0.0.0.0.0.0.0.0.0.0.4.3.2          IN  PTR	www.example.com. ; subnetid: 0001

=== -z without -w or -a, or with forward records alone, is a usage error
$ tavrix -z -p 2001:db8::/48 hosts 2>err; echo "status $?"; head -2 err
$ tavrix -z -f -w -p 2001:db8::/48 hosts 2>err; echo "status $?"; head -2 err
--- file hosts
|www ::80 :1:
--- stdout
|status 1
|tavrix error: option -z names the reverse files of -w and -a
|
|status 1
|tavrix error: option -z names reverse files, which a run with -f alone does not write
|

=== a scope that binds no prefix and a prefix in no scope are warned of after the last file, a scope naming its scope line; the status stays 0
$ tavrix -f -S -p 2001:db8:1::/48 -p 2001:db8:2::/48 hosts more; echo "status $?"
--- file hosts
|%%SCOPE
|intern internal int 2001:db8:11::/48
|extern external example.com. 2001:db8:2::/48
|%%HOST
|www ::80 :1: [extern]
|pc ::a :1: [intern]
--- file more
|%%SCOPE
|lab lab lab 2001:db8:1:8000::/49
|%%HOST
|printer ::b :1: [lab]
--- stdout
|www                  		IN  AAAA	2001:db8:1:1::80 
|www                  		IN  AAAA	2001:db8:2:1::80 
|pc                   		IN  AAAA	2001:db8:1:1::a 
|printer              		IN  AAAA	2001:db8:1:1::b 
|status 0
--- stderr
|hosts line 2: scope "intern" with prefix 2001:db8:11::/48 binds no prefix: no -p, -P or -6 prefix lies inside it
|more line 2: scope "lab" with prefix 2001:db8:1:8000::/49 binds no prefix: no -p, -P or -6 prefix lies inside it
|prefix 2001:db8:1::/48 lies in no scope: every host gets records for it in the files without view

=== without scopes in the files no prefix is warned of; a -P prefix outside every scope is, as it gives updates
$ tavrix -f -S -p 2001:db8::/48 plain; echo "status $?"
$ tavrix -f -S -p 2001:db8:1::/48 scoped; echo "status $?"
$ tavrix -d -P 2001:db8:1::/48 -P 2001:db8:9::/48 scoped; echo "status $?"
--- file plain
|www ::80 :1:
--- file scoped
|%%SCOPE
|old none example.com. 2001:db8:1::/48
|%%HOST
|www ::80 :1:
--- stdout
|www                  		IN  AAAA	2001:db8:0:1::80 
|status 0
|www                  		IN  AAAA	2001:db8:1:1::80 
|status 0
|update del www.example.com. 		IN AAAA 2001:db8:1:1::80
|update del www.example.com. 		IN AAAA 2001:db8:9:1::80
|send
|status 0
--- stderr
|prefix 2001:db8:9::/48 lies in no scope: every host gets updates for it in the origin example.com.

=== -v names the reverse files of the run's views and prefix lengths that it did not write, and changes none
$ tavrix -w -S -b 64 -p 2001:db8::/48 hosts
$ sed -i '/^pc/d' hosts; touch zkr_internal.0003.bak zkr_internal.12 zkr_other.0002 zkr_internal.0002x
$ tavrix -w -v -S -b 64 -p 2001:db8::/48 hosts 2>&1 | grep -v concurrent; cat zkr_internal.0002
--- file hosts
|%%SCOPE
|intern internal example.com. 2001:db8::/48
|%%HOST
|www ::80 :1: [intern]
|pc ::a :2: [intern]
--- stdout
|replaced zkd_internal.example.com.
|unchanged zkr_internal.0001
|not written by this run zkr_internal.0002
|a.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0          IN  PTR	pc.example.com. ; subnetid: 0002

=== with -z, -v names the zone files inside the run's prefixes at its split that it did not write
$ tavrix -w -r -z -b 64 -p 2001:db8::/48 hosts
$ sed -i '/^pc/d' hosts; touch zkr.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa zkr.3.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa zkr.3.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.old zkr.F.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa
$ tavrix -w -v -r -z -b 64 -p 2001:db8::/48 hosts 2>&1 | grep -v concurrent
--- file hosts
|www ::80 :1:
|pc ::a :2:
--- stdout
|unchanged zkr.1.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa
|not written by this run zkr.2.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa
