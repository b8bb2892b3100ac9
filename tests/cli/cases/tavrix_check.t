# Checks of a whole host file: conflicts between hosts, every bad line in
# one run, the dry run (-n) and the guard against an emptied host file.

=== one address under two host names is warned of, naming both lines, in every mode
$ tavrix -f -S -p 2001:db8::/48 hosts >/dev/null; echo "status $?"
$ tavrix -r -p 2001:db8::/48 hosts >/dev/null; echo "status $?"
$ tavrix -d -p 2001:db8::/48 hosts >/dev/null; echo "status $?"
--- file hosts
|www 00:11:22:33:44:55 :1:
|mail ::25 :1:
|www2 00:11:22:33:44:55 :1:
--- stdout
|status 0
|status 0
|status 0
--- stderr
|hosts line 3: the address 2001:db8::1:211:22ff:fe33:4455 of host www2 is also given to another host name in hosts line 1
|hosts line 3: the address 2001:db8::1:211:22ff:fe33:4455 of host www2 is also given to another host name in hosts line 1
|hosts line 3: the address 2001:db8::1:211:22ff:fe33:4455 of host www2 is also given to another host name in hosts line 1

=== the same host ID under two prefixes or in two scopes of their own is no conflict
$ tavrix -S -w -b 64 -p 2001:db8::/48 -p 2001:db8:1::/48 hosts; echo "status $?"
--- file hosts
|%%SCOPE
|in  internal int.example.com. 2001:db8::/48
|out external example.com.     2001:db8:1::/48
|%%HOST
|www  ::80 :1: [in]
|web  ::80 :1: [out]
--- stdout
|status 0

=== one owner name with two TTLs is warned of once, naming the first owner both lines have; in two views it is none
$ tavrix -f -p 2001:db8::/48 -p 2001:db8:1::/48 hosts >/dev/null; echo "status $?"
--- file hosts
|%%SCOPE
|in  internal int.example.com. 2001:db8::/48
|out external example.com.     2001:db8:1::/48
|%%HOST
|mail <1h> 00:11:22:33:44:55 :1:
|mail <5m> 00:11:22:33:44:56 :2:
|ns   <1h> ::53 :1: [in]
|ns   <5m> ::53 :1: [out]
|gw        ::1 :1:
|gw   <1d> ::1 :2:
--- stdout
|status 0
--- stderr
|hosts line 6: mail.int.example.com. in view internal has TTL 300 here and TTL 3600 in hosts line 5
|hosts line 10: gw.int.example.com. in view internal has TTL 86400 here and no TTL in hosts line 9

=== a name with two addresses (two interfaces) is no conflict
$ tavrix -S -p 2001:db8::/48 hosts
--- file hosts
|mail <1h> 00:11:22:33:44:55 :1:
|mail <1h> 00:11:22:33:44:56 :1:
|mail <1h> 00:11:22:33:44:55 :2:
--- stdout
|mail                 	   3600	IN  AAAA	2001:db8::1:211:22ff:fe33:4455 
|5.5.4.4.3.3.e.f.f.f.2.2.1.1.2.0.1.0.0.0     3600 IN  PTR	mail.example.com. 
|mail                 	   3600	IN  AAAA	2001:db8::1:211:22ff:fe33:4456 
|6.5.4.4.3.3.e.f.f.f.2.2.1.1.2.0.1.0.0.0     3600 IN  PTR	mail.example.com. 
|mail                 	   3600	IN  AAAA	2001:db8::2:211:22ff:fe33:4455 
|5.5.4.4.3.3.e.f.f.f.2.2.1.1.2.0.2.0.0.0     3600 IN  PTR	mail.example.com. 

=== split horizon: one address in two views is no conflict; in one view, under one prefix, it is
$ tavrix -p 2001:db8::/48 hosts >/dev/null; echo "status $?"
$ tavrix -w -r -b 48 -p 2001:db8:1::/48 -p 2001:db8:2::/48 more; cat zkr_v2.0
--- file hosts
|%%SCOPE
|intern internal example.com. 2001:db8::/48
|extern external example.com. 2001:db8::/48
|%%HOST
|pc  ::a :2: [intern]
|pub ::a :2: [extern]
|www ::b :2: [*]
|web ::b :2: [extern]
--- file more
|%%SCOPE
|s1 v1 example.com. 2001:db8:1::/48
|s2 v2 example.com. 2001:db8:2::/48
|%%SUBNET
|lab :20:
|%%HOST
|a ::1 lab [s1]
|b ::1 lab [s2]
|a ::1 lab [s2]
--- stdout
|status 0
|1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.2.0.0          IN  PTR	b.example.com. 
|1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.2.0.0          IN  PTR	a.example.com. 
--- stderr
|hosts line 8: the address 2001:db8:0:2::b of host web is also given to another host name in hosts line 7
|more line 9: the address 2001:db8:2:20::1 of host a is also given to another host name in more line 8

=== a line is checked against every earlier owner name in its view, not only the first
$ tavrix -p 2001:db8::/48 hosts >/dev/null
--- file hosts
|%%SCOPE
|intern internal example.com. 2001:db8::/48
|extern external example.com. 2001:db8::/48
|%%SUBNET
|lab :20:
|%%HOST
|m <1h> ::2 lab [intern]
|m <5m> ::3 lab [extern]
|m <1h> ::4 lab [extern]
--- stderr
|hosts line 9: m.example.com. in view external has TTL 3600 here and TTL 300 in hosts line 8

=== host names that differ only in case are one name
$ tavrix -p 2001:db8::/48 hosts >/dev/null
--- file hosts
|%%SUBNET
|lab :20:
|%%HOST
|Mail <1h> ::10 lab
|mail <5m> ::11 lab
|X ::1 lab
|x ::1 lab
|Workstation-12.Floor3 ::12 lab
|workstation-12.floor3 <1h> ::13 lab
--- stderr
|hosts line 5: mail.example.com. has TTL 300 here and TTL 3600 in hosts line 4
|hosts line 9: workstation-12.floor3.example.com. has TTL 3600 here and no TTL in hosts line 8

=== two scopes of one view with domains of their own give a host two PTR records: warned once per line and prefix
$ tavrix -S -p 2001:db8:20::/48 -p 2001:db8:21::/48 hosts; echo "status $?"
$ tavrix -f -p 2001:db8:20::/48 hosts >/dev/null
--- file hosts
|%%SCOPE
|all internal example.com. 2001:db8::/32
|lab internal lab.example.com. 2001:db8:20::/48
|%%HOST
|ns ::53 :1:
|gw ::1 :1: [lab]
--- stdout
|ns                   		IN  AAAA	2001:db8:20:1::53 
|3.5.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	ns.example.com. 
|ns                   		IN  AAAA	2001:db8:20:1::53 
|3.5.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	ns.lab.example.com. 
|ns                   		IN  AAAA	2001:db8:21:1::53 
|3.5.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	ns.example.com. 
|gw                   		IN  AAAA	2001:db8:20:1::1 
|1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0          IN  PTR	gw.lab.example.com. 
|status 0
--- stderr
|hosts line 5: the address 2001:db8:20:1::53 of host ns gets two PTR records in view internal, to ns.example.com. (scope all) and ns.lab.example.com. (scope lab)

=== every bad line is reported, in order; records stop at the first
$ tavrix -f -S -p 2001:db8::/48 hosts; echo "status $?"
--- file hosts
|a ::a :1:
|b zz :1:
|^	IN TXT "a continuation line goes with its bad host line"
|c ::c :1:
|d ::d :1:x
|e ::e :1:
|f
--- stdout
|a                    		IN  AAAA	2001:db8:0:1::a 
|status 127
--- stderr
|hostidfromstr(): No mac address found near "zz :1: ..."
|parsehostline(): no hostid found near "zz :1: ..."
|tavrix: error parsing hostline in hosts line 2
|subnetfromstr(): No subnetid found
|parsehostline(): no subnetid found near ":1:x ..."
|tavrix: error parsing hostline in hosts line 5
|hostidfromstr(): No mac address found near " ..."
|parsehostline(): no hostid found near " ..."
|tavrix: error parsing hostline in hosts line 7

=== bad lines of every input are reported; no update is written, no file changed
$ tavrix -d -p 2001:db8::/48 hosts more; echo "status $?"
$ tavrix -w -p 2001:db8::/48 hosts more; echo "status $?"; ls
--- file hosts
|a ::a :1:
|%%SUBNET
|lan
--- file more
|b ::b :x:
--- stdout
|status 127
|status 127
|hosts
|more
--- stderr
|parsesubnetline(): illegal subnetname found near " ..."
|tavrix: error parsing subnetline in hosts line 3
|subnetfromstr(): No subnetid found
|parsehostline(): no subnetid found near ":x: ..."
|tavrix: error parsing hostline in more line 1
|tavrix: no update was written
|parsesubnetline(): illegal subnetname found near " ..."
|tavrix: error parsing subnetline in hosts line 3
|subnetfromstr(): No subnetid found
|parsehostline(): no subnetid found near ":x: ..."
|tavrix: error parsing hostline in more line 1

=== in update mode continuation lines are a bad line like any other: the lines after them are reported too
$ tavrix -d -p 2001:db8::/48 h5; echo "status $?"
$ tavrix -d -p 2001:db8::/48 h6; echo "status $?"
--- file h5
|%%SUBNET
|lab :20:
|%%HOST
|a ::1 lab
|^ IN TXT "x"
|b zz lab
--- file h6
|%%SUBNET
|lab :20:
|%%HOST
|b zz lab
|a ::1 lab
|^ IN TXT "x"
|c zz lab
--- stdout
|status 127
|status 127
--- stderr
|gen_dns(): continuation lines are not supported in update mode
|tavrix: error parsing hostline in h5 line 4
|hostidfromstr(): No mac address found near "zz lab ..."
|parsehostline(): no hostid found near "zz lab ..."
|tavrix: error parsing hostline in h5 line 6
|tavrix: no update was written
|hostidfromstr(): No mac address found near "zz lab ..."
|parsehostline(): no hostid found near "zz lab ..."
|tavrix: error parsing hostline in h6 line 4
|gen_dns(): continuation lines are not supported in update mode
|tavrix: error parsing hostline in h6 line 5
|hostidfromstr(): No mac address found near "zz lab ..."
|parsehostline(): no hostid found near "zz lab ..."
|tavrix: error parsing hostline in h6 line 7
|tavrix: no update was written

=== update mode refuses a file with continuation lines whichever host -l selects, and in whichever scope the host is
$ tavrix -d -l b -p 2001:db8::/48 hosts; echo "status $?"
$ tavrix -d -p 2001:db8::/48 scoped; echo "status $?"
--- file hosts
|a ::1 :1:
|^ IN TXT "x"
|b ::2 :1:
--- file scoped
|%%SCOPE
|lab lab lab 2001:db8:1::/48
|%%HOST
|a ::1 :1: [lab]
|^ IN TXT "x"
--- stdout
|status 127
|status 127
--- stderr
|gen_dns(): continuation lines are not supported in update mode
|tavrix: error parsing hostline in hosts line 1
|tavrix: no update was written
|gen_dns(): continuation lines are not supported in update mode
|tavrix: error parsing hostline in scoped line 4
|tavrix: no update was written

=== the run ends at the 20th bad line; the lines after it are not read
$ for i in $(seq 1 25); do echo "h$i zz :1:"; done > hosts
$ tavrix -f -p 2001:db8::/48 hosts 2>&1 | grep -c 'error parsing'; echo "status ${PIPESTATUS[0]}"
$ tavrix -f -p 2001:db8::/48 hosts 2>&1 | tail -1
--- stdout
|20
|status 127
|tavrix: error parsing hostline in hosts line 20

=== -n reads and checks as the run would and writes no record, in every mode
$ tavrix -n -S -p 2001:db8::/48 hosts; echo "status $?"
$ tavrix -n -d -v -p 2001:db8::/48 hosts; echo "status $?"
$ tavrix -n -f -p 2001:db8::/48 hosts bad; echo "status $?"
$ tavrix -n -r -w -p 2001:db8::/48 bad 2>/dev/null; echo "status $?"
$ tavrix -n -d -p 2001:db8::/48 missing; echo "status $?"
$ tavrix -n -R 2001:db8::/48 2>&1 | head -1; ls
--- file hosts
|www ::80 :1:
|web ::80 :1:
--- file bad
|x zz :1:
--- stdout
|status 0
|status 0
|status 127
|status 127
|status 2
|tavrix error: option -n has no effect with -R, which reads no host file
|bad
|hosts
--- stderr
|hosts line 2: the address 2001:db8:0:1::80 of host web is also given to another host name in hosts line 1
|hosts line 2: the address 2001:db8:0:1::80 of host web is also given to another host name in hosts line 1
|hosts line 2: the address 2001:db8:0:1::80 of host web is also given to another host name in hosts line 1
|hostidfromstr(): No mac address found near "zz :1: ..."
|parsehostline(): no hostid found near "zz :1: ..."
|tavrix: error parsing hostline in bad line 1
|Couldn't open inputfile missing for reading
|tavrix: no update was written

=== -n with -w or -a touches no file, not even a killed run's temporary, and says with status 4 that one would change
$ cp hosts old && tavrix -w -b 64 -p 2001:db8::/48 hosts && echo 'c ::c :2:' >> hosts && touch .tavrix.killed
$ stat -c '%n %i %y' zk* > before
$ tavrix -n -w -b 64 -p 2001:db8::/48 old; echo "status $?"
$ tavrix -n -w -b 64 -p 2001:db8::/48 hosts; echo "status $?"
$ tavrix -n -v -w -b 64 -p 2001:db8::/48 hosts 2>&1 | grep -v concurrent | sort
$ sed -i 's/::b/::bb/' hosts; tavrix -n -v -a -b 64 -p 2001:db8::/48 hosts 2>&1 | grep -v concurrent | sort
$ stat -c '%n %i %y' zk* | cmp - before && ls -A
--- file hosts
|a ::a :1:
|b ::b :1:
--- stdout
|status 0
|status 4
|would be created zkr.0002 (+1 -0 lines)
|would be replaced zkd.example.com. (+1 -0 lines)
|would be unchanged zkr.0001
|would be appended to zkd.example.com. (+3 -0 lines)
|would be appended to zkr.0001 (+2 -0 lines)
|would be created zkr.0002 (+1 -0 lines)
|.tavrix.killed
|before
|hosts
|old
|zkd.example.com.
|zkr.0001

=== -n makes no entry in the folder of the files, not even for a moment: a folder it may only read is enough
$ mkdir zones; cd zones; tavrix -w -b 64 -p 2001:db8::/48 ../hosts; echo 'c ::c :2:' >> ../hosts
$ touch -d '2001-01-01 00:00' .; stat -c %y . > ../mtime
$ tavrix -n -v -w -b 64 -p 2001:db8::/48 ../hosts 2>&1 | grep -v concurrent | sort; echo "status ${PIPESTATUS[0]}"
$ stat -c %y . | cmp - ../mtime && ls -A
--- file hosts
|a ::a :1:
--- stdout
|would be created zkr.0002 (+1 -0 lines)
|would be replaced zkd.example.com. (+1 -0 lines)
|would be unchanged zkr.0001
|status 4
|zkd.example.com.
|zkr.0001

=== -n -v counts a changed line as one gained and one lost
$ tavrix -w -b 64 -p 2001:db8::/48 hosts && sed -i 's/::b/::bb/' hosts
$ tavrix -n -v -w -b 64 -p 2001:db8::/48 hosts 2>&1 | grep -v concurrent | sort
--- file hosts
|a ::a :1:
|b ::b :1:
|c ::c :1:
--- stdout
|would be replaced zkd.example.com. (+1 -1 lines)
|would be replaced zkr.0001 (+1 -1 lines)

=== -w refuses to leave its files with fewer than half of their lines; -A allows it
$ tavrix -w -b 64 -p 2001:db8::/48 hosts && md5sum zk* > sums
$ head -1 hosts > cut; tavrix -w -b 64 -p 2001:db8::/48 cut; echo "status $?"
$ tavrix -n -w -b 64 -p 2001:db8::/48 cut; echo "status $?"
$ md5sum -c --quiet sums && ls -A
$ head -3 hosts > most; tavrix -n -w -b 64 -p 2001:db8::/48 most; echo "status $?"
$ tavrix -A -w -b 64 -p 2001:db8::/48 cut; echo "status $?"; cat zk*
--- file hosts
|a ::a :1:
|b ::b :1:
|c ::c :1:
|d ::d :1:
|e ::e :2:
--- stdout
|status 2
|status 2
|cut
|hosts
|sums
|zkd.example.com.
|zkr.0001
|zkr.0002
|status 4
|status 0
|a                    		IN  AAAA	2001:0db8:0000:0001:0000:0000:0000:000a 
|a.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0          IN  PTR	a.example.com. ; subnetid: 0001
|e.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0          IN  PTR	e.example.com. ; subnetid: 0002
--- stderr
|tavrix: the files this run replaces would drop 7 of their 9 lines, more than half: no file was changed (-A allows it)
|tavrix: the files this run replaces would drop 7 of their 9 lines, more than half: no file was changed (-A allows it)

=== one view's files cut short are refused although the other view's files stay as they are
$ tavrix -w -p 2001:db8::/48 -p 2001:db8:1::/48 hosts && md5sum zk* > sums
$ head -8 hosts > cut; tavrix -w -p 2001:db8::/48 -p 2001:db8:1::/48 cut; echo "status $?"
$ md5sum -c --quiet sums && echo unchanged
--- file hosts
|%%SCOPE
|in  internal example.com. 2001:db8::/48
|out external example.com. 2001:db8:1::/48
|%%HOST
|w1 ::1 :1:
|w2 ::2 :1:
|w3 ::3 :1:
|w4 ::4 :1:
|a ::a :1: [in]
|b ::b :1: [in]
|c ::c :1: [in]
|d ::d :1: [in]
|e ::e :1: [in]
--- stdout
|status 2
|unchanged
--- stderr
|tavrix: the files this run replaces would drop 10 of their 18 lines, more than half: no file was changed (-A allows it)

=== a copied line is warned of once for the prefixes of one length, with the address under the first; once more for another length
$ tavrix -f -p 2001:db8::/48 -p 2001:db8:1::/48 -p 2001:db8:2::/56 hosts >/dev/null
--- file hosts
|%%SCOPE
|in  internal int.example.com. 2001:db8::/48
|%%HOST
|www  ::80 :1:
|web  ::80 :1:
|ftp  ::80 :1: [in]
--- stderr
|hosts line 5: the address 2001:db8:0:1::80 of host web is also given to another host name in hosts line 4
|hosts line 5: the address 2001:db8:2:1::80 of host web is also given to another host name in hosts line 4
|hosts line 6: the address 2001:db8:0:1::80 of host ftp is also given to another host name in hosts line 4
|hosts line 6: the address 2001:db8:2:1::80 of host ftp is also given to another host name in hosts line 4
|prefix 2001:db8:1::/48 lies in no scope: every host gets records for it in the files without view
|prefix 2001:db8:2::/56 lies in no scope: every host gets records for it in the files without view

=== -A has no use without -w or -F
$ tavrix -A -a -p 2001:db8::/48 hosts 2>err; s=$?; head -1 err; echo "status $s"
--- file hosts
|a ::a :1:
--- stdout
|tavrix error: option -A has no effect without -w or -F: it lets -w leave its files with few lines, and -F delete most of the old records
|status 1

=== -n -v names the reverse files the run would no longer write, as -v does
$ tavrix -w -r -b 64 -p 2001:db8::/48 hosts && printf 'a ::a :1:\n' > hosts
$ tavrix -n -v -w -r -b 64 -p 2001:db8::/48 hosts 2>&1 | grep -v concurrent; echo "status ${PIPESTATUS[0]}"
--- file hosts
|a ::a :1:
|b ::b :2:
--- stdout
|would be unchanged zkr.0001
|would not be written by this run zkr.0002
|status 0
