function g
q x
    function k
        q.p
    end
end
