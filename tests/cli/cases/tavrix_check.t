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

=== one owner name with two TTLs is warned of; in two views or two domains it is none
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
|hosts line 6: mail.example.com. in view external has TTL 300 here and TTL 3600 in hosts line 5
|hosts line 10: gw.int.example.com. in view internal has TTL 86400 here and no TTL in hosts line 9
|hosts line 10: gw.example.com. in view external has TTL 86400 here and no TTL in hosts line 9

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
