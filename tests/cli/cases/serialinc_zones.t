# serialinc on zone files as people and tools write them: both modes find
# the same serial, comments and quoted strings are not searched, and the
# new serial never runs into the next field. Dates lie in the future so
# that they count on whatever the clock says.

=== a commented-out SOA record above the real one: the real serial is read and raised, the comment stays
$ serialinc db
$ serialinc -u db
$ serialinc db
--- file db
|; @ IN SOA ns1.example.com. hostmaster.example.com. 2099010101 7200 900 1209600 3600
|@ IN SOA ns1.example.com. hostmaster.example.com. 2099010105 7200 900 1209600 3600
|@ IN NS ns1.example.com.
--- expect-file db
|; @ IN SOA ns1.example.com. hostmaster.example.com. 2099010101 7200 900 1209600 3600
|@ IN SOA ns1.example.com. hostmaster.example.com. 2099010106 7200 900 1209600 3600
|@ IN NS ns1.example.com.
--- stdout
|db                            	2099010105	2099-01-01 Version 05
|db                            	2099010106	2099-01-01 Version 06

=== a header comment with "in" and "SOA" is no SOA line
$ serialinc db
$ serialinc -u db
$ serialinc db
--- file db
|; Remember to increment the SOA serial (YYYYMMDDnn) on every change
|$TTL 3600
|@	IN	SOA	ns1.example.com. hostmaster.example.com. (
|		2099010105	; serial
|		7200 900 1209600 3600 )
--- expect-file db
|; Remember to increment the SOA serial (YYYYMMDDnn) on every change
|$TTL 3600
|@	IN	SOA	ns1.example.com. hostmaster.example.com. (
|		2099010106 ; serial
|		7200 900 1209600 3600 )
--- stdout
|db                            	2099010105	2099-01-01 Version 05
|db                            	2099010106	2099-01-01 Version 06

=== a ";" inside a quoted TXT string before the SOA record starts no comment, and the string is not searched
$ serialinc db
$ serialinc -u db
$ serialinc db
--- file db
|$ORIGIN example.com.
|_policy	IN	TXT	"serials; those in SOA records count up by one per change"
|@	IN	SOA	ns1 hostmaster (
|		1000000041 ; serial
|		7200 900 1209600 3600 )
--- expect-file db
|$ORIGIN example.com.
|_policy	IN	TXT	"serials; those in SOA records count up by one per change"
|@	IN	SOA	ns1 hostmaster (
|		1000000042 ; serial
|		7200 900 1209600 3600 )
--- stdout
|db                            	1000000041
|db                            	1000000042

=== a 9-digit counter and one blank is refused, with two blanks it is raised and one blank is left
$ serialinc db.one db.two
$ serialinc -u db.one db.two
--- file db.one
|@ IN SOA ns1.example.com. hostmaster.example.com. 999999999 7200 900 1209600 3600
--- file db.two
|@ IN SOA ns1.example.com. hostmaster.example.com. 999999999  7200 900 1209600 3600
--- expect-file db.one
|@ IN SOA ns1.example.com. hostmaster.example.com. 999999999 7200 900 1209600 3600
--- expect-file db.two
|@ IN SOA ns1.example.com. hostmaster.example.com. 1000000000 7200 900 1209600 3600
--- stdout
|db.one                        	 999999999
|db.two                        	 999999999
--- stderr
|Can not increment serial number in db.one
|error -4:  not enough space left for serialno: field of 10 characters, 11 needed (-U widens it)
--- status 2

=== "(" before the serial on the SOA line
$ serialinc db
$ serialinc -u db
$ serialinc db
--- file db
|@ IN SOA ns1.example.com. hostmaster.example.com. ( 2099010105 ; serial
|	7200		; refresh
|	900		; retry
|	1209600		; expire
|	3600 )		; minimum
--- expect-file db
|@ IN SOA ns1.example.com. hostmaster.example.com. ( 2099010106 ; serial
|	7200		; refresh
|	900		; retry
|	1209600		; expire
|	3600 )		; minimum
--- stdout
|db                            	2099010105	2099-01-01 Version 05
|db                            	2099010106	2099-01-01 Version 06

=== a reverse zone as named-compilezone writes it in full: print shows the serial -u raises
$ serialinc db
$ serialinc -u db
$ serialinc db
--- file db
|0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.	      86400 IN SOA	ns1.example.com. hostmaster.example.com. 2099010105 7200 900 1209600 3600
|0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.	      86400 IN NS	ns1.example.com.
|5.5.4.4.3.3.e.f.f.f.2.2.1.1.2.0.1.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 86400	IN PTR www.example.com.
--- expect-file db
|0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.	      86400 IN SOA	ns1.example.com. hostmaster.example.com. 2099010106 7200 900 1209600 3600
|0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa.	      86400 IN NS	ns1.example.com.
|5.5.4.4.3.3.e.f.f.f.2.2.1.1.2.0.1.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa. 86400	IN PTR www.example.com.
--- stdout
|db                            	2099010105	2099-01-01 Version 05
|db                            	2099010106	2099-01-01 Version 06

=== lower-case "in soa" and a TTL with a unit, in both modes
$ serialinc db.lower db.ttl
$ serialinc -u db.lower db.ttl
$ serialinc db.lower db.ttl
--- file db.lower
|@ in soa ns1.example.com. hostmaster.example.com. (
|	2099010105 ; serial
|	7200 900 1209600 3600 )
--- file db.ttl
|@ 1D IN SOA ns1.example.com. hostmaster.example.com. 1000000041 2h 15m 2w 1h
--- expect-file db.lower
|@ in soa ns1.example.com. hostmaster.example.com. (
|	2099010106 ; serial
|	7200 900 1209600 3600 )
--- expect-file db.ttl
|@ 1D IN SOA ns1.example.com. hostmaster.example.com. 1000000042 2h 15m 2w 1h
--- stdout
|db.lower                      	2099010105	2099-01-01 Version 05
|db.ttl                        	1000000041
|db.lower                      	2099010106	2099-01-01 Version 06
|db.ttl                        	1000000042

=== SOA lines with a TTL, the class, both in either order or neither, the class in any case: both modes find them
$ serialinc db.ttl db.none db.order db.case db.noowner
$ serialinc -u db.ttl db.none db.order db.case db.noowner
$ serialinc db.ttl db.none db.order db.case db.noowner
--- file db.ttl
|@ 3600 SOA ns1.example.com. hostmaster.example.com. (
|	2099010105 ; serial
|	7200 900 1209600 3600 )
--- file db.none
|example.com. SOA ns1.example.com. hostmaster.example.com. 1000000041 7200 900 1209600 3600
--- file db.order
|@ IN 1h SOA ns1.example.com. hostmaster.example.com. 2099010105 7200 900 1209600 3600
--- file db.case
|@ 1D In sOa ns1.example.com. hostmaster.example.com. (
|	1000000041 ; serial
|	7200 900 1209600 3600 )
--- file db.noowner
|$ORIGIN example.com.
|	SOA	ns1 hostmaster 2099010105 7200 900 1209600 3600
--- expect-file db.ttl
|@ 3600 SOA ns1.example.com. hostmaster.example.com. (
|	2099010106 ; serial
|	7200 900 1209600 3600 )
--- expect-file db.none
|example.com. SOA ns1.example.com. hostmaster.example.com. 1000000042 7200 900 1209600 3600
--- expect-file db.order
|@ IN 1h SOA ns1.example.com. hostmaster.example.com. 2099010106 7200 900 1209600 3600
--- expect-file db.case
|@ 1D In sOa ns1.example.com. hostmaster.example.com. (
|	1000000042 ; serial
|	7200 900 1209600 3600 )
--- expect-file db.noowner
|$ORIGIN example.com.
|	SOA	ns1 hostmaster 2099010106 7200 900 1209600 3600
--- stdout
|db.ttl                        	2099010105	2099-01-01 Version 05
|db.none                       	1000000041
|db.order                      	2099010105	2099-01-01 Version 05
|db.case                       	1000000041
|db.noowner                    	2099010105	2099-01-01 Version 05
|db.ttl                        	2099010106	2099-01-01 Version 06
|db.none                       	1000000042
|db.order                      	2099010106	2099-01-01 Version 06
|db.case                       	1000000042
|db.noowner                    	2099010106	2099-01-01 Version 06

=== an SOA record of another class is not ours, and "soa" as the data of another type is no SOA line
$ serialinc db.ch db.txt
$ serialinc -u db.ch db.txt
--- file db.ch
|version.bind. 0 CH SOA ns1.example.com. hostmaster.example.com. 1000000041 7200 900 1209600 3600
--- file db.txt
|@ IN TXT soa ns1.example.com. hostmaster.example.com. 1000000041 7200 900 1209600 3600
--- stderr
|couldn't read serial number from file db.ch
|couldn't read serial number from file db.txt
|Can not increment serial number in db.ch
|error -2:  unexpected end of file: no SOA record
|Can not increment serial number in db.txt
|error -2:  unexpected end of file: no SOA record
--- status 2

=== an AXFR dump holds the SOA record first and last: print shows the serial once, -u raises both
$ serialinc db
$ serialinc -u db
$ serialinc db
--- file db
|; <<>> DiG 9.18 <<>> @127.0.0.1 example.com AXFR
|example.com.		3600	IN	SOA	ns1.example.com. hostmaster.example.com. 2099010105 7200 900 1209600 3600
|example.com.		3600	IN	NS	ns1.example.com.
|www.example.com.	3600	IN	AAAA	2001:db8::1
|example.com.		3600	IN	SOA	ns1.example.com. hostmaster.example.com. 2099010105 7200 900 1209600 3600
|;; XFR size: 4 records (messages 1, bytes 200)
--- expect-file db
|; <<>> DiG 9.18 <<>> @127.0.0.1 example.com AXFR
|example.com.		3600	IN	SOA	ns1.example.com. hostmaster.example.com. 2099010106 7200 900 1209600 3600
|example.com.		3600	IN	NS	ns1.example.com.
|www.example.com.	3600	IN	AAAA	2001:db8::1
|example.com.		3600	IN	SOA	ns1.example.com. hostmaster.example.com. 2099010106 7200 900 1209600 3600
|;; XFR size: 4 records (messages 1, bytes 200)
--- stdout
|db                            	2099010105	2099-01-01 Version 05
|db                            	2099010106	2099-01-01 Version 06

=== an AXFR dump whose last SOA record has no room is refused whole
$ serialinc -u db
--- file db
|example.com.	3600	IN	SOA	ns1.example.com. hostmaster.example.com. 1000000041  7200 900 1209600 3600
|example.com.	3600	IN	NS	ns1.example.com.
|example.com.	3600	IN	SOA	ns1.example.com. hostmaster.example.com. 41 7200 900 1209600 3600
--- expect-file db
|example.com.	3600	IN	SOA	ns1.example.com. hostmaster.example.com. 1000000041  7200 900 1209600 3600
|example.com.	3600	IN	NS	ns1.example.com.
|example.com.	3600	IN	SOA	ns1.example.com. hostmaster.example.com. 41 7200 900 1209600 3600
--- stderr
|Can not increment serial number in db
|error -4:  not enough space left for serialno: field of 3 characters, 11 needed (-U widens it)
--- status 2

=== an SOA line that ends with the type or the mailbox: -u says it found one
$ serialinc -u db.type db.mailbox
--- file db.type
|@ IN SOA
|@ IN NS ns1.example.com.
--- file db.mailbox
|@ IN SOA ns1.example.com. hostmaster.example.com.
|  1000000041 7200 900 1209600 3600
--- stderr
|Can not increment serial number in db.type
|error -2:  unexpected end of file: nothing after the SOA line
|Can not increment serial number in db.mailbox
|error -2:  unexpected end of file: nothing after the SOA line
--- status 2
