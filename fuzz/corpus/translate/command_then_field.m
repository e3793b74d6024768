q x
q.p
r = q.p(1);
