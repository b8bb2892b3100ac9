# Update mode with --from: only the change between the old host files and
# the new ones, deletes before adds in each zone; the guard against a change
# that deletes most of the old records; the rules of --from.

=== each kind of change: removed, renamed, new host ID, new TTL, moved subnet, other scope's zone, added; the unchanged give nothing
$ tavrix -d -r -p 2001:db8:1::/48 -p 2001:db8:2::/48 --from old new
--- file old
|%%SCOPE
|in internal int.example.com. 2001:db8:1::/48
|ex external example.com. 2001:db8:2::/48
|%%HOST
|gone     ::1  :1: [in]
|rename   ::2  :1: [in]
|newid    ::3  :1: [in]
|ttl      ::4  :1: [in]
|moved    ::5  :1: [in]
|same     ::6  :1: [in]
|other    ::7  :1: [in]
|ns       ::53 :1: [in]
|web      ::8  :1: [ex]
|mail     ::25 :1: [ex]
--- file new
|%%SCOPE
|in internal int.example.com. 2001:db8:1::/48
|ex external example.com. 2001:db8:2::/48
|%%HOST
|renamed  ::2  :1: [in]
|newid    ::33 :1: [in]
|ttl <1h> ::4  :1: [in]
|moved    ::5  :2: [in]
|same     ::6  :1: [in]
|other    ::7  :1: [ex]
|ns       ::53 :1: [in]
|web      ::8  :1: [ex]
|mail     ::25 :1: [ex]
|added    ::9  :1: [in]
--- stdout
|update del gone.int.example.com. 		IN AAAA 2001:db8:1:1::1
|update del rename.int.example.com. 		IN AAAA 2001:db8:1:1::2
|update del newid.int.example.com. 		IN AAAA 2001:db8:1:1::3
|update del ttl.int.example.com. 		IN AAAA 2001:db8:1:1::4
|update del moved.int.example.com. 		IN AAAA 2001:db8:1:1::5
|update del other.int.example.com. 		IN AAAA 2001:db8:1:1::7
|update add renamed.int.example.com. 	86400	IN AAAA 2001:db8:1:1::2
|update add newid.int.example.com. 	86400	IN AAAA 2001:db8:1:1::33
|update add ttl.int.example.com. 	3600	IN AAAA 2001:db8:1:1::4
|update add moved.int.example.com. 	86400	IN AAAA 2001:db8:1:2::5
|update add added.int.example.com. 	86400	IN AAAA 2001:db8:1:1::9
|send
|update del 1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 		IN PTR gone.int.example.com.
|update del 2.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 		IN PTR rename.int.example.com.
|update del 3.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 		IN PTR newid.int.example.com.
|update del 4.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 		IN PTR ttl.int.example.com.
|update del 5.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 		IN PTR moved.int.example.com.
|update del 7.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 		IN PTR other.int.example.com.
|update add 2.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 	86400	IN PTR renamed.int.example.com.
|update add 3.3.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 	86400	IN PTR newid.int.example.com.
|update add 4.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 	3600	IN PTR ttl.int.example.com.
|update add 5.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.2.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 	86400	IN PTR moved.int.example.com.
|update add 9.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.1.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 	86400	IN PTR added.int.example.com.
|send
|update add other.example.com. 	86400	IN AAAA 2001:db8:2:1::7
|send
|update add 7.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.0.0.0.2.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 	86400	IN PTR other.example.com.
|send

=== identical records give no command at all, status 0: the same file, its lines in another order, or split over two old files
$ tavrix -d -r -p 2001:db8::/48 --from hosts hosts
$ tavrix -d -r -p 2001:db8::/48 --from reordered hosts
$ tavrix -d -r -p 2001:db8::/48 -F first -F second hosts
--- file hosts
|www        ::80  :1:
|mail <1h>  ::25  :1:
|ns         ::53  :2:
--- file reordered
|ns         ::53  :2:
|www        ::80  :1:
|mail <1h>  ::25  :1:
--- file first
|www        ::80  :1:
--- file second
|mail <1h>  ::25  :1:
|ns         ::53  :2:

=== names that differ only in case are one name: no delete of a record the new files give, no add of one the old files gave (-A: the one old record goes)
$ tavrix -d -r -p 2001:db8::/48 -F t1 -F t3 t1; echo "status $?"
$ tavrix -d -r -p 2001:db8::/48 -F t1 t3; echo "status $?"
$ tavrix -d -r -A -p 2001:db8::/48 -F t1 t4
--- file t1
|%%SUBNET
|lab :20:
|%%HOST
|a ::1 lab
--- file t3
|%%SUBNET
|lab :20:
|%%HOST
|A ::1 lab
--- file t4
|%%SUBNET
|lab :20:
|%%HOST
|A ::2 lab
--- stdout
|status 0
|status 0
|update del a.example.com. 		IN AAAA 2001:db8:0:20::1
|update add A.example.com. 	86400	IN AAAA 2001:db8:0:20::2
|send
|update del 1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.2.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 		IN PTR a.example.com.
|update add 2.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.2.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 	86400	IN PTR A.example.com.
|send

=== without -r only AAAA records; -v adds the debug line before the closing send
$ tavrix -d -v -p 2001:db8::/48 --from old new
--- file old
|www   ::80  :1:
|mail  ::25  :1:
|ns    ::53  :2:
--- file new
|www   ::80  :1:
|mail  ::26  :1:
|ns    ::53  :2:
--- stdout
|update del mail.example.com. 		IN AAAA 2001:db8:0:1::25
|update add mail.example.com. 	86400	IN AAAA 2001:db8:0:1::26
|debug
|send

=== each set reads its own subnets and scopes: the subnet lan of the new file, and no scope where only the old file had one (-A: the one old record goes)
$ tavrix -d -A -p 2001:db8::/48 --from old new
--- file old
|%%SUBNET
|lan  :1:
|%%SCOPE
|in internal int.example.com. 2001:db8::/48
|%%HOST
|www  ::80  lan
--- file new
|%%SUBNET
|lan  :2:
|%%HOST
|www  ::80  lan
--- stdout
|update del www.int.example.com. 		IN AAAA 2001:db8:0:1::80
|send
|update add www.example.com. 	86400	IN AAAA 2001:db8:0:2::80
|send

=== an old file read from a pipe is read whole once, and both readings use it; the new file may come on standard input
$ cat old | tavrix -d -p 2001:db8::/48 --from - new
$ tavrix -d -p 2001:db8::/48 --from <(cat old) new
$ cat new | tavrix -d -p 2001:db8::/48 --from old
--- file old
|www   ::80  :1:
|ns    ::53  :1:
--- file new
|www   ::81  :1:
|ns    ::53  :1:
--- stdout
|update del www.example.com. 		IN AAAA 2001:db8:0:1::80
|update add www.example.com. 	86400	IN AAAA 2001:db8:0:1::81
|send
|update del www.example.com. 		IN AAAA 2001:db8:0:1::80
|update add www.example.com. 	86400	IN AAAA 2001:db8:0:1::81
|send
|update del www.example.com. 		IN AAAA 2001:db8:0:1::80
|update add www.example.com. 	86400	IN AAAA 2001:db8:0:1::81
|send

=== the guard: a change that deletes more than half of the old records is refused, status 2, nothing written; -A allows it, and -l, which changes only the hosts named
$ head -1 hosts > truncated
$ tavrix -d -r -p 2001:db8::/48 --from hosts truncated | wc -c; echo "status ${PIPESTATUS[0]}"
$ tavrix -d -A -p 2001:db8::/48 --from hosts truncated
$ tavrix -d --allow-shrink -p 2001:db8::/48 --from hosts /dev/null | grep -c '^update del'
$ tavrix -d -r -l mail -p 2001:db8::/48 --from hosts truncated | grep -c '^update del'
--- file hosts
|www   ::80  :1:
|mail  ::25  :1:
|ns    ::53  :1:
--- stdout
|0
|status 2
|update del mail.example.com. 		IN AAAA 2001:db8:0:1::25
|update del ns.example.com. 		IN AAAA 2001:db8:0:1::53
|send
|3
|2
--- stderr
|tavrix: refusing to delete 4 of the 6 records of the old host files, more than half; -A (--allow-shrink) allows it
|tavrix: no update was written

=== bad lines in the old file and in the new one fail the run, each named with its file and line; nothing written
$ tavrix -d -p 2001:db8::/48 --from old new | wc -c; echo "status ${PIPESTATUS[0]}"
--- file old
|www   ::80  :1:
|broken
--- file new
|www   ::80  :1:
|also-broken ::1
--- stdout
|0
|status 127
--- stderr
|hostidfromstr(): No mac address found near " ..."
|parsehostline(): no hostid found near " ..."
|tavrix: error parsing hostline in old line 2
|parsehostline(): no subnetid found: the line ends after the host ID
|tavrix: error parsing hostline in new line 2
|tavrix: no update was written

=== -n works the change out and writes nothing: status 4 when it holds a command, 0 when it holds none, 2 when the guard refuses it
$ tavrix -n -d -p 2001:db8::/48 --from old new | wc -c; echo "status ${PIPESTATUS[0]}"
$ tavrix -n -d -p 2001:db8::/48 --from old old | wc -c; echo "status ${PIPESTATUS[0]}"
$ tavrix -n -d -p 2001:db8::/48 --from old /dev/null | wc -c; echo "status ${PIPESTATUS[0]}"
--- file old
|www   ::80  :1:
|ns    ::53  :1:
|mail  ::25  :1:
--- file new
|www   ::81  :1:
|ns    ::53  :1:
|mail  ::25  :1:
--- stdout
|0
|status 4
|0
|status 0
|0
|status 2
--- stderr
|tavrix: refusing to delete 3 of the 3 records of the old host files, more than half; -A (--allow-shrink) allows it
|tavrix: no update was written

=== each set is checked for conflicts between its own hosts, once: a name that moves to another host's address is no conflict
$ tavrix -d -p 2001:db8::/48 --from old new
--- file old
|www   ::80  :1:
|web   ::80  :1:
|ns    ::53  :1:
--- file new
|web   ::81  :1:
|www   ::80  :1:
|ns    ::53  :1:
--- stdout
|update del web.example.com. 		IN AAAA 2001:db8:0:1::80
|update add web.example.com. 	86400	IN AAAA 2001:db8:0:1::81
|send
--- stderr
|old line 2: the address 2001:db8:0:1::80 of host web is also given to another host name in old line 1

=== each warning of the readers comes once, a check-names warning and a scope naming their file; a prefix in no scope names the set that leaves it out, unless both do
$ tavrix -d -c warn -p 2001:db8:5::/48 -p 2001:db8:6::/48 -p 2001:db8:7::/48 --from old new
--- file old
|%%SCOPE
|lab lab lab.example.com. 2001:db8:5::/48
|x   x   x.example.com.   2001:db8:77::/48
|%%HOST
|a_b ::1 :1: [lab]
|c   ::2 :1:
--- file new
|%%SCOPE
|lab lab lab.example.com. 2001:db8:5::/48
|six six six.example.com. 2001:db8:6::/48
|%%HOST
|a_b ::1 :1: [lab]
|c   ::2 :1:
--- stdout
|update del a_b.example.com. 		IN AAAA 2001:db8:6:1::1
|update del c.example.com. 		IN AAAA 2001:db8:6:1::2
|send
|update add c.six.example.com. 	86400	IN AAAA 2001:db8:6:1::2
|send
--- stderr
|old line 5: "a_b" is no host name ("_", or "-" at the start or end of a label): BIND's check-names refuses it
|old line 3: scope "x" with prefix 2001:db8:77::/48 binds no prefix: no -p, -P or -6 prefix lies inside it
|new line 5: "a_b" is no host name ("_", or "-" at the start or end of a label): BIND's check-names refuses it
|prefix 2001:db8:7::/48 lies in no scope: every host gets updates for it in the origin example.com.
|old: prefix 2001:db8:6::/48 lies in no scope: every host gets updates for it in the origin example.com.

=== a missing old file: status 2, nothing written
$ tavrix -d -p 2001:db8::/48 --from missing new | wc -c; echo "status ${PIPESTATUS[0]}"
--- file new
|www   ::80  :1:
--- stdout
|0
|status 2
--- stderr
|Couldn't open inputfile missing for reading
|tavrix: no update was written

=== --from without -d, or with -P, or with -R, is a usage error
$ tavrix -r -p 2001:db8::/48 --from old new 2>err; echo "status $?"; head -2 err
$ tavrix -d -p 2001:db8::/48 -P 2001:db8:1::/48 --from old new 2>err; echo "status $?"; head -2 err
$ tavrix -d -P '' --from old new 2>err; echo "status $?"; head -2 err
$ tavrix -R -F old 2001:db8::/48 2>err; echo "status $?"; head -2 err
--- stdout
|status 1
|tavrix error: option -F (--from) needs -d: it names the old host files of a change of update commands
|
|status 1
|tavrix error: option -F (--from) cannot be used with -P: the change deletes what the old host files give
|
|status 1
|tavrix error: option -F (--from) cannot be used with -P: the change deletes what the old host files give
|
|status 1
|tavrix error: option -F has no effect with -R, which reads no host file
|
